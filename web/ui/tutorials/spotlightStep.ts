import type { SpotlightStep } from './tutorialTypes';

/** A tour step pointing at the element a screen marks with `data-tutorial="<target>"`. */
export const spotlightStep = (
  target: string,
  title: string,
  message: string,
  position: SpotlightStep['position'],
): SpotlightStep => ({ selector: `[data-tutorial="${target}"]`, title, message, position });
