// The farm and herd core that every screen stands on.
export {
  getServiceContext,
  withHacienda,
  haciendaScope,
  profileStamp,
  requireHaciendaId,
  logTelemetry,
  setHaciendasLoadState,
  getHaciendasLoadState,
  setStampProfileId,
  readActiveHaciendaId,
  writeActiveHaciendaId,
  type ServiceContext,
  type HaciendasLoadState,
  type TelemetryContext,
} from './serviceContext';
export { HaciendaProvider } from './hacienda/HaciendaProvider';
export { HaciendaScopeBoundary } from './hacienda/HaciendaScopeBoundary';
export { useHacienda } from './hacienda/useHacienda';
export { isHaciendaContextPending } from './hacienda/haciendaScopeRules';
export type {
  Hacienda,
  HaciendaBranding,
  HaciendaDeletePreview,
  HaciendaRestoreResult,
  HaciendaTrashItem,
} from './hacienda/haciendaTypes';
export * from './animals/animalService';
export { useAnimals } from './animals/useAnimals';
export { animalKeys } from './animals/animalKeys';
export {
  ANIMAL_COLUMNS,
  type Animal,
  type AnimalWithHacienda,
  type AnimalPatch,
} from './animals/animalTypes';
export * from './events/traceabilityService';
export * from './lotes/loteService';
export { useLotes } from './lotes/useLotes';
export { loteKeys } from './lotes/loteKeys';
export type { Lote, LoteWithCount, LoteTipo } from './lotes/loteTypes';
export { LoteManagerPanel } from './lotes/LoteManagerPanel';
export { LoteManagerModal } from './lotes/LoteManagerModal';
export { BulkLoteAssignModal } from './lotes/BulkLoteAssignModal';
export { LOTE_TIPO_LABELS, LOTE_COLORS } from './lotes/loteLabels';
export * from './health/healthCatalogues';
export { AnimalIdentityCell } from './components/AnimalIdentityCell';
export { GlobalAnimalSearch } from './search/GlobalAnimalSearch';
export { ANIMAL_STATUS_LABELS } from './search/animalStatusLabels';
export {
  AnimalFichaContext,
  useAnimalFicha,
  type AnimalFichaContextValue,
  type FichaTab,
} from './ficha/animalFichaContext';
export { AnimalFichaProvider } from './ficha/AnimalFichaProvider';
export { formatFichaDate } from './ficha/formatFichaDate';
export { FICHA_TABS, type FichaTabAvailability } from './ficha/fichaTabs';
export {
  computeAnimalReproductionMetrics,
  type AnimalReproductionMetrics,
  type CalvingRecord,
} from './reproduction/animalReproductionMetrics';
export { farmToday } from './farmDay';
