// Module help: each module screen's introduction, as a dialog or a spotlight tour.
export { MODULE_HELP } from './moduleHelp';
export { TutorialDialog } from '@/ui/tutorials/TutorialDialog';
export { SpotlightTour } from '@/ui/tutorials/SpotlightTour';
export { ModuleTutorialOverlay } from './ModuleTutorialOverlay';
export { useModuleTutorial, TUTORIAL_DELAY_MS, type ModuleTutorialState } from './useModuleTutorial';
export { placeSpotlightCard } from '@/ui/tutorials/placeSpotlightCard';
export { TUTORIAL_ACCENTS } from '@/ui/tutorials/tutorialAccents';
export type { ModuleTutorial, TutorialStep, SpotlightStep } from '@/ui/tutorials/tutorialTypes';
