// Records of the fattening tables and of the figures computed over them.
import type { CebaProjection } from './cebaGain';

export type CebaAnimalType = 'vacuno' | 'bufalo';
export type CebaSex = 'macho' | 'hembra';
export type CebaOrigin = 'comprado' | 'nacido_finca' | 'medianeria';
export type CebaStatus = 'activo' | 'vendido' | 'muerto';
export type CebaCurrency = 'COP' | 'USD' | 'BS';
export type CebaHealthEventType = 'vacuna' | 'tratamiento' | 'desparasitacion';

export interface CebaPurchaseInfo {
  supplier?: string;
  supplier_phone?: string;
  origin_farm?: string;
  purchase_price_per_kg_live?: number;
  purchase_price?: number;
  guide_number?: string;
  transport_plate?: string;
}

export interface CebaLote {
  id: string;
  name: string;
  owner: string | null;
  description: string | null;
  is_active: boolean;
  target_weight_kg: number | null;
}

export interface CebaLoteInput {
  id?: string;
  name: string;
  owner?: string | null;
  description?: string | null;
  is_active?: boolean;
  target_weight_kg?: number | null;
}

/** The stored columns of a fattening animal. */
export interface CebaAnimalRow {
  id: string;
  tag_number: string;
  chip_code: string | null;
  practical_code: string | null;
  animal_type: CebaAnimalType;
  sex: CebaSex;
  category: string;
  origin: CebaOrigin;
  birth_id: string | null;
  purchase_info: CebaPurchaseInfo;
  entry_date: string;
  entry_weight: number;
  entry_age_months: number | null;
  current_lote: string | null;
  status: CebaStatus;
  exit_date: string | null;
  exit_weight: number | null;
  exit_reason: string | null;
  notes: string | null;
  animal_uuid: string | null;
}

/** A fattening animal with its figures, as the list loads it. */
export interface CebaAnimal extends CebaAnimalRow {
  current_weight: number;
  gdp: number;
  days_in_ceba: number;
  projection: CebaProjection;
  target_weight_kg: number | null;
  last_weighing_date: string | null;
  second_last_weighing_date: string | null;
  second_last_weighing_weight: number | null;
}

/** Fields a save takes; absent ones are not sent. */
export type CebaAnimalInput = Partial<Omit<CebaAnimalRow, 'id' | 'animal_uuid'>> & { id?: string };

export interface CebaWeighing {
  id: string;
  animal_id: string;
  date: string;
  weight: number;
  body_condition: number | null;
  notes: string | null;
}

export interface CebaWeighingInput {
  id?: string;
  animal_id: string;
  date: string;
  weight: number;
  body_condition?: number | null;
  notes?: string | null;
}

export interface CebaHealthEvent {
  id: string;
  animal_id: string;
  type: CebaHealthEventType;
  date: string;
  product: string;
  dose: string | null;
  withdrawal_days: number | null;
  next_due_date: string | null;
  notes: string | null;
}

export interface CebaHealthEventInput {
  id?: string;
  animal_id: string;
  type: CebaHealthEventType;
  date: string;
  product: string;
  dose?: string | null;
  withdrawal_days?: number | null;
  next_due_date?: string | null;
  notes?: string | null;
}

export interface CebaLotTransfer {
  id: string;
  animal_id: string;
  from_lote: string | null;
  to_lote: string | null;
  date: string;
  reason: string | null;
}

export interface CebaSale {
  id: string;
  date: string;
  buyer_name: string;
  total_animals: number;
  total_weight: number;
  price_per_kg: number;
  total_price: number;
  currency: CebaCurrency;
  notes: string | null;
}

export interface CebaSaleAnimal {
  sale_id: string;
  animal_id: string;
  exit_weight: number;
}

export interface CebaExitEntry {
  id: string;
  status: 'vendido' | 'muerto';
  exit_date: string;
  exit_weight?: number;
  exit_reason?: string;
}

export interface CebaSaleInfo {
  buyer_name: string;
  price_per_kg: number;
  currency: CebaCurrency;
  notes?: string;
}

/** Counts of a bulk save; `failed` holds the positions of the rows that were refused. */
export interface CebaBulkResult {
  saved: number;
  errors: number;
  failed: number[];
}
