import { MODULE_HELP } from './moduleHelp';
import { SpotlightTour, TutorialDialog } from '@/ui/tutorials';
import type { ModuleTutorialState } from './useModuleTutorial';

/** The current module's introduction: a spotlight tour when it has one, else the dialog. */
export function ModuleTutorialOverlay({ moduleId, state }: { moduleId: string; state: ModuleTutorialState }) {
  const entry = MODULE_HELP[moduleId];
  if (!state.open || !entry) return null;
  if (entry.spotlightSteps && entry.spotlightSteps.length > 0)
    return (
      <SpotlightTour
        steps={entry.spotlightSteps}
        isOpen
        onClose={state.close}
        onDontShowAgain={state.dontShowAgain}
        accentColor={entry.accentColor}
      />
    );
  return (
    <TutorialDialog tutorial={entry} isOpen onClose={state.close} onDontShowAgain={state.dontShowAgain} />
  );
}
