export { genealogyModule } from './module';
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
