// Reproduction: cycles from calvings, their events, palpations, pregnancies and indicators.
export { reproductionModule } from './module';
export {
  normalizeSpecies,
  syncReproductionCycleForBirth,
  loadReproductionAnimalSummaries,
  type NormalizedSpecies,
  type ReproductionAnimalSummary,
} from './services/birthCycleSync';
export { isReproductionNotDeployed, REPRODUCTION_NOT_DEPLOYED_MESSAGE } from './services/reproductionErrors';
