// Filters, order and years of the genealogy screen's births list.
import type { BirthRecord } from '../services/birthTypes';

export const ALL = 'Todos';

/** dd/mm/yyyy gives its third part, yyyy-mm-dd its first. */
export function birthYear(date: string | null | undefined): string | null {
  if (!date) return null;
  return date.includes('/') ? (date.split('/')[2] ?? null) : (date.split('-')[0] ?? null);
}

/** The years of all the births, newest first. */
export function yearChoices(births: BirthRecord[]): string[] {
  const years = new Set<string>();
  for (const birth of births) {
    const year = birthYear(birth.date);
    if (year) years.add(year);
  }
  return [...years].sort((a, b) => Number(b) - Number(a));
}

const sortable = (date: string | null | undefined) =>
  !date ? '' : date.includes('/') ? date.split('/').reverse().join('-') : date;

export function filterBirths(births: BirthRecord[], sex: string, year: string): BirthRecord[] {
  return births
    .filter((b) => sex === ALL || (b.sex ?? '').toLowerCase() === sex.toLowerCase())
    .filter((b) => year === ALL || birthYear(b.date) === year)
    .sort((a, b) => {
      const left = sortable(a.date);
      const right = sortable(b.date);
      if (!left || !right) return left === right ? 0 : left ? -1 : 1;
      return right.localeCompare(left);
    });
}
