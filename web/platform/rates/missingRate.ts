// A figure that needs an exchange rate the page does not have is shown as "—" with the reason,
// never as a number worked out with that rate as 0 (or as 1): a profit in bolívares that leaves
// out the expenses, or pesos counted as dollars, reads as a real figure and misleads.

export type RateName = 'BCV' | 'P2P' | 'COP' | 'EUR';

/** What stands in place of a figure that cannot be worked out. */
export const NO_FIGURE = '—';

/** The short reason shown beside it. */
export const missingRateReason = (rate: RateName) => `sin tasa ${rate}`;

/** "—" and the reason, for figures written as plain text (report cells, summaries). */
export const missingRateText = (rate: RateName) => `${NO_FIGURE} ${missingRateReason(rate)}`;

/** A rate the page can convert with: a finite number above 0 (0 stands for a rate not obtained). */
export const isKnownRate = (rate: unknown): rate is number =>
  typeof rate === 'number' && Number.isFinite(rate) && rate > 0;

/**
 * The rate that dollars at the official rate lack to be valued at the parallel rate (they count
 * bcv ÷ p2p times as much), or null when both are known.
 */
export function missingForParallel(rates: { bcv?: unknown; p2p?: unknown }): RateName | null {
  if (!isKnownRate(rates.bcv)) return 'BCV';
  if (!isKnownRate(rates.p2p)) return 'P2P';
  return null;
}
