// Owner names of the ledger: one comparison key, one written form per key.

const COMBINING_MARKS = /[\u0300-\u036f]/g;

/** Accents, capitals and runs of white space do not tell two owners apart. */
export function normalizeOwnerKey(text: string | null | undefined): string {
  if (!text) return '';
  return text.normalize('NFD').replace(COMBINING_MARKS, '').toLowerCase().trim().replace(/\s+/g, ' ');
}

function collapse(text: string | null | undefined): string {
  return (text ?? '').trim().replace(/\s+/g, ' ');
}

/** The known name a typed owner stands for, else the typed text tidied. */
export function canonicalOwnerName(typed: string | null | undefined, known: readonly string[]): string {
  const tidy = collapse(typed);
  if (!tidy) return '';
  const key = normalizeOwnerKey(tidy);
  return known.find((name) => normalizeOwnerKey(name) === key) ?? tidy;
}

/** One written form per owner (the first met), sorted for a picker. */
export function distinctOwnerNames(values: readonly (string | null | undefined)[]): string[] {
  const byKey = new Map<string, string>();
  for (const value of values) {
    const tidy = collapse(value);
    if (!tidy) continue;
    const key = normalizeOwnerKey(tidy);
    if (!byKey.has(key)) byKey.set(key, tidy);
  }
  return [...byKey.values()].sort((a, b) => a.localeCompare(b));
}
