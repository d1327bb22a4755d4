// Module help: each module screen's introduction, as a dialog or a spotlight tour.
export { MODULE_HELP } from './moduleHelp';
export { ModuleTutorialOverlay } from './ModuleTutorialOverlay';
export { useModuleTutorial, TUTORIAL_DELAY_MS, type ModuleTutorialState } from './useModuleTutorial';
