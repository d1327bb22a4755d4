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
