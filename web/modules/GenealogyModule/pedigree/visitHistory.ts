// The screen's history of visited codes, for "Atrás" and "Adelante".

export interface VisitHistory {
  entries: string[];
  position: number;
}

export const EMPTY_HISTORY: VisitHistory = { entries: [], position: -1 };

/** Keeps the entries up to the position, appends the code unless it is already last. */
export function recordVisit(history: VisitHistory, code: string): VisitHistory {
  const kept = history.entries.slice(0, history.position + 1);
  if (kept[kept.length - 1] !== code) kept.push(code);
  return { entries: kept, position: kept.length - 1 };
}

export const canGoBack = (history: VisitHistory) => history.position > 0;
export const canGoForward = (history: VisitHistory) => history.position < history.entries.length - 1;

export function step(history: VisitHistory, by: -1 | 1): VisitHistory {
  return { ...history, position: history.position + by };
}
