import { ALL_MODULE_IDS } from '../moduleConfig/moduleCatalog';

export interface SetupPreset {
  id: 'dairy' | 'beef' | 'mixed';
  title: string;
  description: string;
  modules: readonly string[];
  tint: string;
}

export const SETUP_PRESETS: readonly SetupPreset[] = [
  {
    id: 'dairy',
    title: 'Lechería',
    description: 'Ventas de leche, pesaje, reproducción, destetes y más',
    modules: [
      'sales',
      'health',
      'inventory',
      'reproduction',
      'milk_weighing',
      'supplies',
      'weaning',
      'genealogy',
      'potreros',
      'tracer',
      'situation',
      'activities',
    ],
    tint: 'bg-semantic-success/10',
  },
  {
    id: 'beef',
    title: 'Ceba / Carne',
    description: 'Engorde por lotes, pesaje, trazabilidad y ventas',
    modules: [
      'sales',
      'health',
      'inventory',
      'ceba',
      'supplies',
      'potreros',
      'tracer',
      'situation',
      'activities',
    ],
    tint: 'bg-semantic-warning/10',
  },
  {
    id: 'mixed',
    title: 'Mixta',
    description: 'Todos los módulos — leche, carne y gestión completa',
    modules: ALL_MODULE_IDS,
    tint: 'bg-semantic-purple/10',
  },
];
