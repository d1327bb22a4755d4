// The health screen: the health plan, the clinical treatments and their doses.
export type { PlanTreatment } from './services/planTypes';
export type {
  ActiveTreatment,
  TreatmentMedication,
  TreatmentApplication,
  TreatmentState,
} from './services/activeTreatmentTypes';
export {
  loadTreatments,
  loadTreatmentDueDates,
  loadTreatmentsForAnimal,
  saveTreatment,
  deleteTreatment,
  toPlanTreatment,
} from './services/treatmentsService';
export { useTreatments } from './services/useTreatments';
export {
  getPlanStatus,
  planUrgencyLevel,
  reapplyIntervalText,
  filterPlanTreatments,
} from './services/planRules';
export {
  activeTreatmentsService,
  loadActiveTreatments,
  getAnimalActiveTreatments,
} from './services/activeTreatmentsService';
export { buildDoseSchedule } from './services/doseSchedule';
export { treatmentProgress, nextPendingDose } from './services/treatmentProgress';
export {
  formatDoseShort,
  formatDoseLong,
  formatFrequency,
  routeShort,
  routeLong,
  formatForSharing,
} from './services/treatmentText';
export { isSupplySyncEnabled, setSupplySyncEnabled } from './services/supplyDeduction';
