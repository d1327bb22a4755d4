// Reproduction: cycles from calvings, their events, palpations, pregnancies and indicators.
export {
  normalizeSpecies,
  syncReproductionCycleForBirth,
  loadReproductionAnimalSummaries,
  type NormalizedSpecies,
  type ReproductionAnimalSummary,
} from './services/birthCycleSync';
export { isReproductionNotDeployed, REPRODUCTION_NOT_DEPLOYED_MESSAGE } from './services/reproductionErrors';
// The animal record reads one female's cycles, pregnancies and palpations and opens the event form.
export { loadReproductionHistoryForAnimal } from './services/reproductionService';
export {
  getActivePregnancy as loadActivePregnancy,
  gestationMonthsSince,
  loadPregnancyHistory,
  loadPalpationHistory,
} from './services/palpationService';
export { ReproductionEventModal } from './components/ReproductionEventModal';
// The dashboard and the monthly reports read the cycles, pregnancies, palpations and their figures.
export { getReproductionDashboard } from './services/reproductionService';
export {
  loadActivePregnancies,
  loadLatestPalpations,
  type LatestPalpation,
} from './services/palpationService';
export {
  computePopulationStats,
  type ReproductionPopulationStats,
} from './services/reproductionPopulationStats';
export { computeCycleKpis, type ReproductionKpis } from './services/reproductionKpiService';
export type { ReproductionDashboardItem } from './services/reproductionTypes';
