// Several requests of one kind can be in flight at once (a search per keystroke, a reload per
// click), and their answers can come back in any order. Only the one started last may change the
// screen; closing or leaving makes every one still on its way stale.
import { useState } from 'react';

export interface LatestOnly {
  /** Starts a request; the check it returns says whether that request is still the newest. */
  begin: () => () => boolean;
  /** Makes every request in flight stale. */
  drop: () => void;
}

export function latestOnly(): LatestOnly {
  let newest = 0;
  return {
    begin: () => {
      const mine = ++newest;
      return () => mine === newest;
    },
    drop: () => {
      newest += 1;
    },
  };
}

/** One `latestOnly` for the life of a component. */
export function useLatestOnly(): LatestOnly {
  const [latest] = useState(latestOnly);
  return latest;
}
