// What the genealogy module shares: its service, the farm's births (their records, their load
// and the one workflow that saves, edits and deletes them).
export type { BirthRecord, BirthDateConfidence } from './services/birthTypes';
export { loadBirths, toBirthRecord } from './services/birthsService';
export {
  birthCodeForDate,
  isManagedBirthFlowMissing,
  isNewBirthId,
  saveManagedBirth,
  saveBirthRecord,
  deleteBirthCascade,
  MANAGED_BIRTH_MISSING_MESSAGE,
  type ManagedBirthInput,
  type ManagedBirthResult,
  type SavedBirthRecord,
} from './services/birthWorkflowService';
export {
  searchGenealogyAnimals,
  loadGenealogyFamily,
  registerGenealogyBirth,
  runGenealogyBackfill,
  loadGenealogyQueue,
  resolveGenealogyReference,
  registerAnimalDeath,
  GENEALOGY_NOT_DEPLOYED_MESSAGE,
  type GenealogySearchHit,
  type GenealogyNode,
  type GenealogyFamily,
  type GenealogyBirthInput,
  type RegisteredBirth,
  type GenealogyQueueItem,
  type AnimalDeathInput,
} from './services/genealogyService';
