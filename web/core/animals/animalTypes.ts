/** One animal as every list, search and single read of the herd asks for it. */
export interface Animal {
  id: string;
  code: string;
  display_name: string | null;
  animal_type: string;
  sex: string;
  status: string;
  birth_date: string | null;
  origin: string | null;
  notes: string | null;
  created_at: string;
  breed: string | null;
  color_markings: string | null;
  physical_marks: string | null;
  entry_weight: number | null;
  current_weight: number | null;
  current_lote: string | null;
  current_lote_id: string | null;
  current_potrero_id: string | null;
  merged_into: string | null;
  photo_url: string | null;
  mother_animal_id: string | null;
  father_animal_id: string | null;
  chip_code: string | null;
  practical_code: string | null;
  owner: string | null;
}

/** An animal found by the all-farms search, with its farm (and the farm's name once known). */
export interface AnimalWithHacienda extends Animal {
  hacienda_id: string | null;
  hacienda_nombre?: string;
}

export const ANIMAL_COLUMNS =
  'id, code, display_name, animal_type, sex, status, birth_date, origin, notes, created_at, ' +
  'breed, color_markings, physical_marks, entry_weight, current_weight, current_lote, ' +
  'current_lote_id, current_potrero_id, merged_into, photo_url, mother_animal_id, ' +
  'father_animal_id, chip_code, practical_code, owner';

/** Any subset of the writable columns of an animal. */
export type AnimalPatch = Partial<Omit<Animal, 'id' | 'created_at'>> & Record<string, unknown>;
