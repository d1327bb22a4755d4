import type { LevelCounter } from '@/modules/moduleDescriptor';
import { MODULES } from '../moduleList';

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

/** What each module counts toward the level, with the module's id. */
export const LEVEL_COUNTERS: readonly (LevelCounter & { module: string })[] = MODULES.flatMap((m) =>
  (m.level ?? []).map((counter) => ({ ...counter, module: m.id })),
);

/** Tables counted for the achievements. */
export const COUNTED_TABLES: readonly string[] = LEVEL_COUNTERS.map((c) => c.table);

/** Tables whose failed count abandons the level; the others belong to optional modules. */
export const REQUIRED_TABLES: readonly string[] = LEVEL_COUNTERS.filter((c) => c.required).map(
  (c) => c.table,
);

export type TableCounts = Record<string, number>;

export const DEFAULT_FARM_NAME = 'Mi Hacienda';

/** The achievements in their order: the farm's name, the modules' in their places, an export. */
export function levelActions(farmName: string, counts: TableCounts, exported: boolean): LevelAction[] {
  const name = farmName.trim();
  const modules = LEVEL_COUNTERS.flatMap((c) =>
    c.achievements.map((a) => ({
      position: a.position,
      action: { id: a.id, label: a.label, completed: (counts[c.table] ?? 0) >= a.atLeast, module: c.module },
    })),
  ).sort((a, b) => a.position - b.position);
  return [
    { id: 'farm-name', label: 'Nombrar tu finca', completed: name !== '' && name !== DEFAULT_FARM_NAME },
    ...modules.map((m) => m.action),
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
