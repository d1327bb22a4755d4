export {
  loadWeaningBoard,
  completeWeaning,
  syncWeaningActivities,
  loadAnimalLifecycle,
  loadWeaningEventsForAnimal,
} from './services/weaningService';
export {
  loadWeaningConfig,
  saveWeaningConfig,
  normalizeWeaningConfig,
  clampVisibilityWindow,
  weaningConfigStorageKey,
} from './services/weaningConfig';
export {
  isWeaningModuleMissing,
  throwWeaningError,
  WEANING_NOT_DEPLOYED_MESSAGE,
} from './services/weaningErrors';
export {
  WEANING_STATUS_LABELS,
  OPEN_WEANING_STATUSES,
  type WeaningStatus,
  type WeaningEvent,
  type WeaningBoardEntry,
  type AnimalLifecycleSummary,
  type AnimalWeaningEvents,
  type WeaningConfig,
} from './services/weaningTypes';
