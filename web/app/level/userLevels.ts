export interface LevelInfo {
  level: number;
  minimum: number;
  title: string;
  icon: 'sprout' | 'leaf' | 'tree-pine' | 'mountain' | 'crown';
  color: string;
}

/** The five levels, lowest first. */
export const USER_LEVELS: LevelInfo[] = [
  { level: 1, minimum: 0, title: 'Trabajador del Campo', icon: 'sprout', color: '#94a3b8' },
  { level: 2, minimum: 3, title: 'Administrador', icon: 'leaf', color: '#22c55e' },
  { level: 3, minimum: 6, title: 'Gerente', icon: 'tree-pine', color: '#10b981' },
  { level: 4, minimum: 10, title: 'Jefe', icon: 'mountain', color: '#f59e0b' },
  { level: 5, minimum: 14, title: 'Don', icon: 'crown', color: '#eab308' },
];

export interface LevelAction {
  id: string;
  label: string;
  completed: boolean;
  module?: string;
}

export interface UserLevel {
  level: number;
  title: string;
  icon: string;
  completedActions: number;
  totalActions: number;
  actions: LevelAction[];
}

/** Tables counted for the achievements; an error on one of the first four abandons the level. */
export const COUNTED_TABLES = [
  'sales',
  'animals',
  'treatments',
  'inventory_movements',
  'reproduction_cycles',
  'ceba_lotes',
  'weaning_events',
  'milk_weighing_records',
  'documents',
  'activities',
  'personnel',
] as const;

export type CountedTable = (typeof COUNTED_TABLES)[number];
export type TableCounts = Record<CountedTable, number>;

export const DEFAULT_FARM_NAME = 'Mi Hacienda';

/** The fifteen achievements in their order. */
export function levelActions(farmName: string, counts: TableCounts, exported: boolean): LevelAction[] {
  const name = farmName.trim();
  return [
    { id: 'farm-name', label: 'Nombrar tu finca', completed: name !== '' && name !== DEFAULT_FARM_NAME },
    { id: 'first-animal', label: 'Registrar un animal', completed: counts.animals > 0, module: 'inventory' },
    { id: 'first-sale', label: 'Registrar una venta', completed: counts.sales > 0, module: 'sales' },
    {
      id: 'first-treatment',
      label: 'Anotar un tratamiento',
      completed: counts.treatments > 0,
      module: 'health',
    },
    {
      id: 'first-movement',
      label: 'Registrar un movimiento',
      completed: counts.inventory_movements > 0,
      module: 'inventory',
    },
    { id: 'five-sales', label: 'Registrar 5+ ventas', completed: counts.sales >= 5, module: 'sales' },
    {
      id: 'ten-animals',
      label: 'Registrar 10+ animales',
      completed: counts.animals >= 10,
      module: 'inventory',
    },
    {
      id: 'reproduction',
      label: 'Usar Reproducción',
      completed: counts.reproduction_cycles > 0,
      module: 'reproduction',
    },
    { id: 'ceba', label: 'Crear un lote de ceba', completed: counts.ceba_lotes > 0, module: 'ceba' },
    { id: 'weaning', label: 'Registrar un destete', completed: counts.weaning_events > 0, module: 'weaning' },
    {
      id: 'milk',
      label: 'Registrar pesaje de leche',
      completed: counts.milk_weighing_records > 0,
      module: 'milk_weighing',
    },
    { id: 'document', label: 'Subir un documento', completed: counts.documents > 0, module: 'documents' },
    { id: 'activity', label: 'Crear una actividad', completed: counts.activities > 0, module: 'activities' },
    { id: 'personnel', label: 'Registrar un empleado', completed: counts.personnel > 0, module: 'personnel' },
    { id: 'export', label: 'Exportar un reporte', completed: exported },
  ];
}

export function levelFor(completed: number): LevelInfo {
  let found = USER_LEVELS[0];
  for (const entry of USER_LEVELS) if (entry.minimum <= completed) found = entry;
  return found;
}

export function levelStyle(level: number): LevelInfo {
  return USER_LEVELS.find((l) => l.level === level) ?? { ...USER_LEVELS[0], level };
}

export function nextLevel(level: number): LevelInfo | null {
  return USER_LEVELS.find((l) => l.level === level + 1) ?? null;
}
