/** The routed modules; each has the path "/" followed by its id. */
export const MODULE_IDS = {
  SALES: 'sales',
  HEALTH: 'health',
  INVENTORY: 'inventory',
  GENEALOGY: 'genealogy',
  REPRODUCTION: 'reproduction',
  WEANING: 'weaning',
  MILK_WEIGHING: 'milk_weighing',
  SUPPLIES: 'supplies',
  DOCUMENTS: 'documents',
  ACTIVITIES: 'activities',
  CEBA: 'ceba',
  PERSONNEL: 'personnel',
  POTREROS: 'potreros',
  TRACER: 'tracer',
} as const;

export type ModuleId = (typeof MODULE_IDS)[keyof typeof MODULE_IDS];

/** The home dashboard's id; its path is "/". */
export const SITUATION = 'situation';

/** The module id a path shows: "situation" for "/", else the path without its leading "/". */
export function viewOfPath(pathname: string): string {
  return pathname === '/' || pathname === '' ? SITUATION : pathname.replace(/^\//, '');
}

export function pathOfView(id: string): string {
  return id === SITUATION ? '/' : `/${id}`;
}
