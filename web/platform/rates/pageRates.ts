/** The day's exchange rates as the page holds them; 0 means unknown. */
export interface PageRates {
  bcv: number;
  p2p: number;
  cop: number;
  euro_bcv?: number;
  timestamp?: string;
}

export const RATES_STORAGE_KEY = 'corralix_last_rates';
export const STORED_RATES_MAX_AGE_MS = 86_400_000;

/** The stored copy when it exists, parses and is at most a day old; else null. */
export function loadRatesFromStorage(now: number = Date.now()): PageRates | null {
  try {
    const text = localStorage.getItem(RATES_STORAGE_KEY);
    if (!text) return null;
    const stored = JSON.parse(text) as { rates?: PageRates; savedAt?: number };
    if (!stored || typeof stored !== 'object' || !stored.rates || typeof stored.savedAt !== 'number')
      return null;
    if (now - stored.savedAt > STORED_RATES_MAX_AGE_MS) return null;
    return stored.rates;
  } catch {
    return null;
  }
}

export function saveRatesToStorage(rates: PageRates, now: number = Date.now()): void {
  try {
    localStorage.setItem(RATES_STORAGE_KEY, JSON.stringify({ rates, savedAt: now }));
  } catch {
    // A full or refused storage only loses the fallback copy.
  }
}

const positive = (n: unknown): n is number => typeof n === 'number' && Number.isFinite(n) && n > 0;

/** Fresh values where they are known, the stored copy's where they came back as zero. */
export function mergeRates(fresh: PageRates, stored: PageRates | null, now: Date = new Date()): PageRates {
  const pick = (a: unknown, b: unknown) => (positive(a) ? a : positive(b) ? b : 0);
  const merged: PageRates = {
    bcv: pick(fresh.bcv, stored?.bcv),
    p2p: pick(fresh.p2p, stored?.p2p),
    cop: pick(fresh.cop, stored?.cop),
    timestamp: fresh.timestamp ?? now.toISOString(),
  };
  const euro = pick(fresh.euro_bcv, stored?.euro_bcv);
  if (euro > 0) merged.euro_bcv = euro;
  return merged;
}
