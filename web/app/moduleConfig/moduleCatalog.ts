export type ModuleCategory = 'core' | 'production' | 'management';

export interface ModuleCatalogEntry {
  id: string;
  label: string;
  description: string;
  category: ModuleCategory;
}

export const MODULE_CATALOG: readonly ModuleCatalogEntry[] = [
  { id: 'sales', label: 'Finanzas', description: 'Ventas de leche y control financiero', category: 'core' },
  { id: 'buyers', label: 'Compradores', description: 'Precios y contratos comerciales', category: 'core' },
  { id: 'health', label: 'Plan Sanitario', description: 'Vacunas y tratamientos', category: 'production' },
  {
    id: 'inventory',
    label: 'Inventario',
    description: 'Control de rebano y nacimientos',
    category: 'production',
  },
  {
    id: 'genealogy',
    label: 'Genealogia',
    description: 'Arbol familiar, ascendencia y descendencia animal',
    category: 'production',
  },
  {
    id: 'reproduction',
    label: 'Reproduccion',
    description: 'Posparto, dias abiertos y estados de prenez',
    category: 'production',
  },
  {
    id: 'weaning',
    label: 'Destetes',
    description: 'Seguimiento, filtros y reportes de destete',
    category: 'production',
  },
  {
    id: 'milk_weighing',
    label: 'Pesaje de Leche',
    description: 'Control lechero y produccion por animal',
    category: 'production',
  },
  {
    id: 'supplies',
    label: 'Bodega',
    description: 'Gestion de insumos, medicinas y alimentos',
    category: 'production',
  },
  { id: 'documents', label: 'Documentos', description: 'Archivos y vencimientos', category: 'management' },
  {
    id: 'activities',
    label: 'Actividades',
    description: 'Calendario con checklist de tareas',
    category: 'management',
  },
  { id: 'ceba', label: 'Ceba', description: 'Engorde y trazabilidad animal', category: 'production' },
  { id: 'potreros', label: 'Potreros', description: 'Mapa y rotacion de ganado', category: 'production' },
  { id: 'personnel', label: 'Nomina', description: 'Empleados y pagos', category: 'management' },
  { id: 'situation', label: 'Situation Room', description: 'Dashboard ejecutivo', category: 'management' },
  {
    id: 'tracer',
    label: 'Trazabilidad',
    description: 'Historial completo por animal',
    category: 'management',
  },
];

export const MODULE_CATEGORIES: readonly { key: ModuleCategory; label: string }[] = [
  { key: 'core', label: 'Modulos Base' },
  { key: 'production', label: 'Produccion' },
  { key: 'management', label: 'Gestion' },
];

export const ALL_MODULE_IDS: readonly string[] = MODULE_CATALOG.map((m) => m.id);

export const ALWAYS_ENABLED_MODULES: readonly string[] = [
  'supplies',
  'activities',
  'genealogy',
  'reproduction',
  'weaning',
  'tracer',
  'milk_weighing',
];

/** The list with every always-enabled module it lacks appended; nothing removed or merged. */
export function normalizeEnabledModules(list: readonly string[]): string[] {
  return [...list, ...ALWAYS_ENABLED_MODULES.filter((id) => !list.includes(id))];
}

/** The module part of the user's settings row. */
export interface ModuleSelection {
  first_run_complete: boolean;
  enabled_modules: string[];
  app_version: string;
}

export const SELECTION_VERSION = '2.0.0';

export const DEFAULT_SELECTION: ModuleSelection = {
  first_run_complete: false,
  enabled_modules: [...ALL_MODULE_IDS],
  app_version: SELECTION_VERSION,
};

/** Reads a stored row. Ids the catalogue does not know are kept (they only never match a screen). */
export function selectionFromRow(row: Record<string, unknown> | null): ModuleSelection {
  if (!row) return { ...DEFAULT_SELECTION, enabled_modules: [...ALL_MODULE_IDS] };
  const stored = row.enabled_modules;
  const list = Array.isArray(stored)
    ? stored.filter((id): id is string => typeof id === 'string')
    : [...ALL_MODULE_IDS];
  const version =
    typeof row.app_version === 'string' && row.app_version ? row.app_version : SELECTION_VERSION;
  return {
    first_run_complete: row.first_run_complete === true,
    enabled_modules: normalizeEnabledModules(list),
    app_version: version,
  };
}
