/** One breed share of an animal. */
export interface BreedShare {
  breed_name: string;
  percentage: number;
  source: string;
}

/** A share as typed in the editor. */
export interface BreedRowDraft {
  breed_name: string;
  percentage: string;
}

export const BREED_COLORS = [
  '#3b82f6',
  '#22c55e',
  '#f97316',
  '#8b5cf6',
  '#ec4899',
  '#14b8a6',
  '#eab308',
  '#ef4444',
] as const;

export const breedColor = (position: number) => BREED_COLORS[position % BREED_COLORS.length];

/** Up to four decimals without trailing zeros, always with one: 50 → "50.0", 12.5 → "12.5". */
export function formatBreedPercent(value: number): string {
  const text = value.toFixed(4).replace(/0+$/, '').replace(/\.$/, '');
  return text.includes('.') ? text : `${text}.0`;
}

/** Shares may be off 100 by this much (rounding of thirds and the like). */
export const BREED_SUM_TOLERANCE = 0.001;

export type BreedCheck =
  { ok: true; rows: { breed_name: string; percentage: number }[] } | { ok: false; error: string };

/**
 * What the editor may save: rows with both a name and a percent, trimmed, the percents read as
 * decimal numbers; refused when none is left, when they do not add up to 100, or when one is
 * not above 0. A percent that is not a number is refused as well.
 */
export function checkBreedRows(drafts: readonly BreedRowDraft[]): BreedCheck {
  const kept = drafts.filter((row) => row.breed_name.trim() !== '' && row.percentage.trim() !== '');
  if (kept.length === 0) return { ok: false, error: 'Agrega al menos una raza' };
  const rows = kept.map((row) => ({
    breed_name: row.breed_name.trim(),
    percentage: readPercent(row.percentage),
  }));
  if (rows.some((row) => Number.isNaN(row.percentage))) {
    return { ok: false, error: 'Los porcentajes deben ser números, como 50 o 12.5' };
  }
  const sum = rows.reduce((total, row) => total + row.percentage, 0);
  if (Math.abs(sum - 100) > BREED_SUM_TOLERANCE) {
    return { ok: false, error: `La suma debe ser 100%. Actual: ${formatBreedPercent(sum)}%` };
  }
  if (rows.some((row) => row.percentage <= 0)) {
    return { ok: false, error: 'Todos los porcentajes deben ser mayores a 0' };
  }
  return { ok: true, rows };
}

// A decimal number, with a point or a comma; text that is no number ("abc") is refused rather
// than summed as NaN.
function readPercent(text: string): number {
  const value = Number(text.trim().replace(',', '.'));
  return Number.isFinite(value) ? value : Number.NaN;
}
