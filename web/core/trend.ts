// Whether a series rises, falls or holds, read from its slope. Least squares over a steady series
// (7.3 L on every weighing) leave a residue in the last bits of the sums, about -8.6e-16, so the
// slope of a steady series is rarely an exact 0. A slope smaller than the values' own precision
// can show is that residue, not a change: it counts as 0, and 0 is neither rising nor falling.

/** Share of the values' mean size below which a slope is rounding residue. */
export const SLOPE_PRECISION = 1e-9;

export type TrendDirection = 'rising' | 'falling' | 'steady';

/**
 * The slope, or 0 when its size is within the precision of values whose mean size is
 * `meanMagnitude` (a -0 becomes 0 too). A slope that is not a number stays as it is: no trend.
 */
export function settleSlope(slope: number, meanMagnitude: number): number {
  if (Number.isNaN(slope)) return slope;
  const scale = Number.isFinite(meanMagnitude) ? Math.abs(meanMagnitude) : 0;
  return Math.abs(slope) <= SLOPE_PRECISION * scale ? 0 : slope;
}

/** The mean of the values' sizes, over the finite ones; 0 when there is none. */
export function meanMagnitude(values: ArrayLike<number>): number {
  let sum = 0;
  let n = 0;
  for (let i = 0; i < values.length; i += 1) {
    const v = values[i];
    if (Number.isFinite(v)) {
      sum += Math.abs(v);
      n += 1;
    }
  }
  return n === 0 ? 0 : sum / n;
}

/** Rising, falling or steady for a settled slope; none for one that is not a finite number. */
export function trendDirection(slope: number): TrendDirection | null {
  if (!Number.isFinite(slope)) return null;
  return slope > 0 ? 'rising' : slope < 0 ? 'falling' : 'steady';
}
