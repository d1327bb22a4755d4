// The pieces of a module's introduction: the step dialog, the spotlight tour and their types.
export { TutorialDialog } from './TutorialDialog';
export { SpotlightTour } from './SpotlightTour';
export { placeSpotlightCard } from './placeSpotlightCard';
export { spotlightStep } from './spotlightStep';
export { TUTORIAL_ACCENTS } from './tutorialAccents';
export type { ModuleTutorial, TutorialStep, SpotlightStep, SpotlightPosition } from './tutorialTypes';
