// Module help: each module screen's introduction, as a dialog or a spotlight tour.
export { MODULE_HELP } from './moduleHelp';
export { TutorialDialog } from './TutorialDialog';
export { SpotlightTour } from './SpotlightTour';
export { ModuleTutorialOverlay } from './ModuleTutorialOverlay';
export { useModuleTutorial, TUTORIAL_DELAY_MS, type ModuleTutorialState } from './useModuleTutorial';
export { placeSpotlightCard } from './placeSpotlightCard';
export { TUTORIAL_ACCENTS } from './tutorialAccents';
export type { ModuleTutorial, TutorialStep, SpotlightStep } from './tutorialTypes';
