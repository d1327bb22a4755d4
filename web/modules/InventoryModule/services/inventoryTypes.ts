/** One movement of the herd ledger as the page holds it. */
export interface InventoryMovementRecord {
  /** Empty, or starting with "temp_", while the row was never stored. */
  id: string;
  /** dd/mm/yyyy (stored as yyyy-mm-dd). */
  date: string;
  quantity: number;
  lote: string;
  owner: string;
  action: string;
  observation: string;
  /** Total kilograms of all the head of the movement. */
  weight?: number;
  sex?: string;
  animal_type?: string;
  // Read for the export's advanced columns; never written back.
  hacienda_id?: string;
  user_id?: string;
  created_at?: string;
  updated_at?: string;
}

/** The kinds of birth-date certainty that animals and births carry. */
export type BirthDateConfidence = 'verified' | 'estimated' | 'legacy';

/** One birth as the page holds it. */
export interface BirthRecord {
  id: string;
  date: string;
  sex: string;
  child_code: string;
  child_animal_id?: string;
  mother_id: string;
  father_id: string;
  mother_animal_id?: string;
  father_animal_id?: string;
  animal_type: string;
  weight?: number;
  condition: string;
  observation: string;
  photo_path?: string;
  birth_date_confidence: string;
  expected_weaning_date?: string;
  actual_weaning_date?: string;
  weaning_status?: string;
}

/** Where animals entering the herd come from, as stored in `animals.origin`. */
export type AnimalOrigin = 'compra' | 'nacimiento' | 'medianeria' | 'manual' | 'placeholder';

/** The two ways an animal leaves the herd. */
export type ExitType = 'vendido' | 'muerto';
