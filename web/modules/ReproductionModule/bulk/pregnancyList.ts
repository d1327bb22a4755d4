// The field notebook's lines: one female a line, her chip or ear tag, then months or an empty mark.

export type BulkSpecies = 'bufalo' | 'vacuno';

export interface BulkPregnancyRow {
  /** Stable key for the table; never sent anywhere. */
  key: string;
  identifier: string;
  animal_type: BulkSpecies;
  empty: boolean;
  months: string;
  sire: string;
  notes: string;
}

let nextKey = 0;

export function newPregnancyRow(
  species: BulkSpecies,
  changes: Partial<BulkPregnancyRow> = {},
): BulkPregnancyRow {
  nextKey += 1;
  return {
    key: `row-${nextKey}`,
    identifier: '',
    animal_type: species,
    empty: false,
    months: '',
    sire: '',
    notes: '',
    ...changes,
  };
}

// "vn" or "v n" as whole words, or any word holding "vac" or "neg" (vacía, negativa).
const EMPTY_MARK = /(?:^|[^\p{L}\p{N}])v\s*n(?![\p{L}\p{N}])|vac|neg/iu;
const FIRST_NUMBER = /\d+(?:\.\d+)?/;

/** One row per line that gives an identifier; commas and semicolons separate like blanks. */
export function parsePregnancyList(text: string, species: BulkSpecies): BulkPregnancyRow[] {
  const rows: BulkPregnancyRow[] = [];
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (!line) continue;
    const tokens = line.split(/[\s,;]+/).filter(Boolean);
    if (tokens.length === 0) continue;
    const [identifier, ...restTokens] = tokens;
    const rest = restTokens.join(' ');
    const empty = EMPTY_MARK.test(rest);
    const months = empty ? '' : (FIRST_NUMBER.exec(rest)?.[0] ?? '');
    rows.push(newPregnancyRow(species, { identifier, empty, months }));
  }
  return rows;
}

/** Months of gestation typed in a row: the first number, a comma read as a point; valid above 0 up to 12. */
export function parseGestationMonths(text: string): number | null {
  const match = FIRST_NUMBER.exec(text.trim().replace(',', '.'));
  if (!match) return null;
  const months = Number(match[0]);
  return months > 0 && months <= 12 ? months : null;
}
