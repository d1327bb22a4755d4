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

/** Where animals entering the herd come from, as stored in `animals.origin`. */
export type AnimalOrigin = 'compra' | 'nacimiento' | 'medianeria' | 'manual' | 'placeholder';

/** The two ways an animal leaves the herd. */
export type ExitType = 'vendido' | 'muerto';
