// Milk: lactations and daily weighings, the herd's milk figures and the control sheet.
import { lazy } from 'react';

export {
  loadLactations,
  loadAnimalWeighings,
  loadActiveLactations,
  loadMilkDailyTotals,
  getMilkHerdSummary,
  getMilkAnimalDashboard,
} from './services/milkWeighingService';
export { MILK_NOT_DEPLOYED_MESSAGE, isMilkModuleNotDeployed } from './services/milkErrors';
export {
  CALF_SIZE_LABELS,
  MILKING_TYPE_LABELS,
  lactationStatusLabel,
  type LactationPeriod,
  type MilkWeighingRecord,
  type ActiveLactation,
  type MilkDailyTotal,
  type MilkHerdSummary,
  type MilkAnimalDashboardRow,
} from './services/milkTypes';

/** One animal's production report; loaded on demand, when someone opens it. */
export const MilkAnimalProductionExportModal = lazy(
  () => import('./reports/MilkAnimalProductionExportModal'),
);
