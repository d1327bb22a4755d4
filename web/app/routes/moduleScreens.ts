import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

// Every screen is its own unit, fetched the first time its path is shown.
// A module's own screen replaces its stand-in here when it lands.
const pending = () => import('./pendingScreens');

// The modules that still show a stand-in; a screen that replaces its stand-in leaves this list.
const STAND_INS = new Set<string>();
function standIn(id: string, pick: (m: Awaited<ReturnType<typeof pending>>) => ComponentType) {
  STAND_INS.add(id);
  return lazy(() => pending().then((m) => ({ default: pick(m) })));
}

/** Whether the module's own screen is there (not a stand-in). */
export const hasRealScreen = (id: string) => id in MODULE_SCREENS && !STAND_INS.has(id);

export const SituationRoom = lazy(() => pending().then((m) => ({ default: m.SituationRoom })));

export const MODULE_SCREENS: Record<string, LazyExoticComponent<ComponentType>> = {
  sales: standIn('sales', (m) => m.SalesModule),
  health: standIn('health', (m) => m.HealthModule),
  inventory: standIn('inventory', (m) => m.InventoryModule),
  genealogy: standIn('genealogy', (m) => m.GenealogyModule),
  reproduction: standIn('reproduction', (m) => m.ReproductionModule),
  weaning: standIn('weaning', (m) => m.WeaningModule),
  milk_weighing: standIn('milk_weighing', (m) => m.MilkWeighingModule),
  supplies: standIn('supplies', (m) => m.SuppliesModule),
  documents: standIn('documents', (m) => m.DocumentsModule),
  activities: standIn('activities', (m) => m.ActivitiesModule),
  ceba: standIn('ceba', (m) => m.CebaModule),
  personnel: standIn('personnel', (m) => m.PersonnelModule),
  potreros: standIn('potreros', (m) => m.PotrerosModule),
  tracer: standIn('tracer', (m) => m.TracerModule),
};
