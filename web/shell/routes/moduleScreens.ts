import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

// Every screen is its own unit, fetched the first time its path is shown.
// A module's own screen replaces its stand-in here when it lands.
const pending = () => import('./pendingScreens');

export const SituationRoom = lazy(() => pending().then((m) => ({ default: m.SituationRoom })));

export const MODULE_SCREENS: Record<string, LazyExoticComponent<ComponentType>> = {
  sales: lazy(() => pending().then((m) => ({ default: m.SalesModule }))),
  health: lazy(() => pending().then((m) => ({ default: m.HealthModule }))),
  inventory: lazy(() => pending().then((m) => ({ default: m.InventoryModule }))),
  genealogy: lazy(() => pending().then((m) => ({ default: m.GenealogyModule }))),
  reproduction: lazy(() => pending().then((m) => ({ default: m.ReproductionModule }))),
  weaning: lazy(() => pending().then((m) => ({ default: m.WeaningModule }))),
  milk_weighing: lazy(() => pending().then((m) => ({ default: m.MilkWeighingModule }))),
  supplies: lazy(() => pending().then((m) => ({ default: m.SuppliesModule }))),
  documents: lazy(() => pending().then((m) => ({ default: m.DocumentsModule }))),
  activities: lazy(() => pending().then((m) => ({ default: m.ActivitiesModule }))),
  ceba: lazy(() => pending().then((m) => ({ default: m.CebaModule }))),
  personnel: lazy(() => pending().then((m) => ({ default: m.PersonnelModule }))),
  potreros: lazy(() => pending().then((m) => ({ default: m.PotrerosModule }))),
  tracer: lazy(() => pending().then((m) => ({ default: m.TracerModule }))),
};
