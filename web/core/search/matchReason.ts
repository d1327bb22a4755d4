import type { Animal } from '../animals/animalTypes';

/**
 * Why a result matched, when the match is not visible in the row: compares the text in the
 * input (lower case, untrimmed) with the fields in a fixed order and names the first hit.
 */
export function matchReason(animal: Animal, typed: string): string | null {
  const needle = typed.toLowerCase();
  const has = (value: string | null | undefined) =>
    typeof value === 'string' && value.toLowerCase().includes(needle);
  if (has(animal.code) || has(animal.display_name) || has(animal.practical_code)) return null;
  if (has(animal.chip_code)) return `Chip: ${animal.chip_code}`;
  if (has(animal.breed)) return `Raza: ${animal.breed}`;
  if (has(animal.color_markings)) return `Color: ${animal.color_markings}`;
  if (has(animal.physical_marks)) return `Marcas: ${animal.physical_marks}`;
  if (has(animal.current_lote)) return `Lote: ${animal.current_lote}`;
  return null;
}
