// How a parent candidate is named, labelled and matched by the genealogy forms' pickers.
import type { Animal } from '@/core/animals/animalTypes';

export interface AnimalCandidate {
  id: string;
  code: string;
  display_name: string | null;
  chip_code: string | null;
  practical_code: string | null;
  sex: string;
  animal_type: string;
  origin: string | null;
  /** yyyy-mm-dd, when known: a female born on or after a calving is not its mother. */
  birth_date?: string | null;
}

export function toCandidate(animal: Animal): AnimalCandidate {
  return {
    id: animal.id,
    code: animal.code,
    display_name: animal.display_name,
    chip_code: animal.chip_code,
    practical_code: animal.practical_code,
    sex: animal.sex,
    animal_type: animal.animal_type,
    origin: animal.origin,
    birth_date: animal.birth_date,
  };
}

/**
 * The females that may be the mother of a calf born on a day (yyyy-mm-dd): those born before it,
 * or whose birth date is not known. The lists hold live females only; the database refuses the
 * rest with its reason.
 */
export function mothersOn(females: AnimalCandidate[], date: string | null | undefined): AnimalCandidate[] {
  const day = (date ?? '').slice(0, 10);
  if (!/^\d{4}-\d{2}-\d{2}$/.test(day)) return females;
  return females.filter((f) => !f.birth_date || f.birth_date.slice(0, 10) < day);
}

/** The temporary ear tags of the bulk herd entry. */
export function isTempCode(code: string | null | undefined): boolean {
  return !!code && code.trim().toUpperCase().startsWith('TEMP-');
}

export function candidateCode(candidate: AnimalCandidate): string {
  const code = (candidate.code ?? '').trim();
  if (code && !isTempCode(code)) return code;
  return (candidate.practical_code ?? '').trim() || (candidate.chip_code ?? '').trim() || code;
}

export function candidateLabel(candidate: AnimalCandidate): string {
  const code = candidateCode(candidate);
  return candidate.display_name ? `${code} · ${candidate.display_name}` : code;
}

export function candidateIdentifiers(candidate: AnimalCandidate): string | null {
  const parts: string[] = [];
  if (candidate.chip_code) parts.push(`chip ${candidate.chip_code}`);
  if (candidate.practical_code) parts.push(candidate.practical_code);
  return parts.length ? parts.join(' · ') : null;
}

const lower = (value: string | null | undefined) => (value ?? '').toLowerCase();

export function candidateMatches(candidate: AnimalCandidate, text: string): boolean {
  const wanted = text.toLowerCase();
  return [candidate.code, candidate.chip_code, candidate.practical_code, candidate.display_name].some(
    (value) => value != null && lower(value).includes(wanted),
  );
}

export function candidateMatchesExactly(candidate: AnimalCandidate, text: string): boolean {
  const wanted = text.toLowerCase();
  return [candidate.code, candidate.chip_code, candidate.practical_code].some(
    (value) => value != null && lower(value) === wanted,
  );
}

export const MAX_COMBOBOX_MATCHES = 8;

/** The entries the picker offers for a text: up to eight matches, then the create entry. */
export function comboboxEntries(
  candidates: AnimalCandidate[],
  value: string,
  canCreate: boolean,
): { matches: AnimalCandidate[]; offerCreate: boolean } {
  const term = value.trim();
  if (!term) return { matches: [], offerCreate: false };
  const matches: AnimalCandidate[] = [];
  for (const candidate of candidates) {
    if (matches.length >= MAX_COMBOBOX_MATCHES) break;
    if (candidateMatches(candidate, term)) matches.push(candidate);
  }
  const offerCreate = canCreate && !candidates.some((c) => candidateMatchesExactly(c, term));
  return { matches, offerCreate };
}
