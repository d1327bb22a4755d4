import type { ModuleCategory } from '@/modules/moduleDescriptor';
import { MODULES } from '../moduleList';

export type { ModuleCategory };

export interface ModuleCatalogEntry {
  id: string;
  label: string;
  description: string;
  category: ModuleCategory;
}

export const MODULE_CATALOG: readonly ModuleCatalogEntry[] = MODULES.map((m) => ({ id: m.id, ...m.catalog }));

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
