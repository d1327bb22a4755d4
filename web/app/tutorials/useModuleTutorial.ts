import { useCallback, useEffect, useRef, useState } from 'react';
import { MODULE_HELP } from './moduleHelp';
import { isTutorialSeen, markTutorialSeen } from './tutorialSeen';

export const TUTORIAL_DELAY_MS = 800;
const HOME_VIEW = 'situation';

export interface ModuleTutorialState {
  open: boolean;
  /** The header's help button: opens the current module's tutorial whatever is stored. */
  openTutorial: () => void;
  close: () => void;
  dontShowAgain: () => void;
}

/**
 * The shell's tutorial state: a module's introduction opens by itself 800 ms after its first
 * visit in this shell's life, unless the user asked not to see it again or the module shows only
 * a stand-in (`screenIsReal` false): an introduction pointing at controls that are not there
 * would be plainly wrong.
 */
export function useModuleTutorial(
  userId: string | null | undefined,
  currentView: string,
  screenIsReal = true,
): ModuleTutorialState {
  const [open, setOpen] = useState(false);
  const handled = useRef(new Set<string>());

  useEffect(() => {
    if (!userId || currentView === HOME_VIEW || !MODULE_HELP[currentView] || !screenIsReal) return;
    if (handled.current.has(currentView)) return;
    if (isTutorialSeen(userId, currentView)) return;
    handled.current.add(currentView);
    const timer = window.setTimeout(() => setOpen(true), TUTORIAL_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [userId, currentView, screenIsReal]);

  // Leaving the module closes what it opened.
  useEffect(() => setOpen(false), [currentView, userId]);

  const close = useCallback(() => setOpen(false), []);
  const dontShowAgain = useCallback(() => {
    if (userId) markTutorialSeen(userId, currentView);
    setOpen(false);
  }, [userId, currentView]);
  const openTutorial = useCallback(() => setOpen(true), []);
  return { open, openTutorial, close, dontShowAgain };
}
