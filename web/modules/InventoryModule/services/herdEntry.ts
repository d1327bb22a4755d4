import { supabase } from '@/core/supabase';
import { farmTodayDate, localDayOf } from '@/platform/bridge/dates';
import type { BirthDateConfidence } from '@/modules/GenealogyModule';
import type { AnimalOrigin } from './inventoryTypes';

/** A typed number: trimmed, with a decimal comma read as a point; NaN when it is no number. */
export function parseDecimal(text: string | null | undefined): number {
  const trimmed = (text ?? '').trim();
  if (!trimmed) return Number.NaN;
  return Number(trimmed.replace(',', '.'));
}

/**
 * Why a typed head count cannot be stored, in the database's words: head are counted whole, so
 * 1.5 is refused at the field instead of being rounded. Null for a whole count and for what the
 * form's completeness already refuses (empty, 0 or less, not a number).
 */
export function headCountRefusal(counted: number): string | null {
  return Number.isFinite(counted) && counted > 0 && !Number.isInteger(counted)
    ? 'La cantidad debe ser un número entero de cabezas.'
    : null;
}

/** The oldest approximate age, in years, a row may give. */
export const MAX_AGE_YEARS = 30;

/** "TEMP-" and the number, padded to at least four digits. */
export function formatTempCode(n: number): string {
  return `TEMP-${String(n).padStart(4, '0')}`;
}

/** A weight above 0, or null. */
export function parseEntryWeight(text: string | null | undefined): number | null {
  const value = parseDecimal(text);
  return Number.isFinite(value) && value > 0 ? value : null;
}

/**
 * The birth date an approximate age in years stands for: that many months (rounded) before
 * the farm's today, as a calendar date. Nothing for an empty, negative or implausible age.
 */
export function estimateBirthDateFromAge(
  text: string | null | undefined,
  now: Date = new Date(),
): string | null {
  const years = parseDecimal(text);
  if (!Number.isFinite(years) || years < 0 || years > MAX_AGE_YEARS) return null;
  const months = Math.round(years * 12);
  const date = farmTodayDate(now);
  // setMonth keeps the day; a day past the month's end runs into the next month.
  date.setMonth(date.getMonth() - months);
  return localDayOf(date);
}

/**
 * The next temporary ear-tag number of the user's animals on any farm; 1 when the user has none.
 * A read that fails fails the save: numbering from 1 then would hand out codes already in use.
 */
export async function nextTempNumber(): Promise<number> {
  const { data, error } = await supabase.rpc('next_temp_animal_number');
  if (error) throw error;
  const next = Number(data);
  if (!Number.isFinite(next) || next < 1) return 1;
  return next;
}

export const AGE_PROBLEM = `Edad: escribe los años del animal, de 0 a ${MAX_AGE_YEARS} (3,5 = 3 años y medio).`;
export const WEIGHT_PROBLEM = 'Peso: escribe los kilos, un número mayor que 0.';
export const ROWS_TO_MEND = 'Corrige los valores marcados en las filas; no se registró ningún animal.';

/** What is wrong with a typed weight that may be left empty; null when it can be kept. */
export function weightProblem(text: string | null | undefined): string | null {
  if (!(text ?? '').trim()) return null;
  return parseEntryWeight(text) === null ? WEIGHT_PROBLEM : null;
}

/**
 * What keeps a row from being saved as typed, by field: an age or a weight that was typed but
 * cannot be kept. Such a value is never dropped on the way to the database.
 */
export function bulkRowProblems(row: Pick<BulkAnimalRow, 'age_years' | 'entry_weight'>): {
  age?: string;
  weight?: string;
} {
  const problems: { age?: string; weight?: string } = {};
  if (row.age_years.trim() && estimateBirthDateFromAge(row.age_years) === null) problems.age = AGE_PROBLEM;
  const weight = weightProblem(row.entry_weight);
  if (weight) problems.weight = weight;
  return problems;
}

export interface BulkAnimalRow {
  code: string;
  chip_code: string;
  practical_code: string;
  animal_type: 'vacuno' | 'bufalo';
  sex: 'desconocido' | 'macho' | 'hembra';
  age_years: string;
  entry_weight: string;
  notes: string;
}

export function emptyBulkAnimalRow(): BulkAnimalRow {
  return {
    code: '',
    chip_code: '',
    practical_code: '',
    animal_type: 'vacuno',
    sex: 'desconocido',
    age_years: '',
    entry_weight: '',
    notes: '',
  };
}

export type ProcedenciaKey = 'compra' | 'cria_propia' | 'medianeria';

export const PROCEDENCIA_OPTIONS: readonly { key: ProcedenciaKey; label: string; origin: AnimalOrigin }[] = [
  { key: 'compra', label: 'Compra', origin: 'compra' },
  { key: 'cria_propia', label: 'Cría propia', origin: 'nacimiento' },
  { key: 'medianeria', label: 'Medianería', origin: 'medianeria' },
];

export interface BulkAnimalPayloadRow {
  code: string;
  chip_code: string | null;
  practical_code: string | null;
  animal_type: string;
  sex: string;
  status: 'activo';
  origin: AnimalOrigin;
  entry_weight: number | null;
  current_lote: string | null;
  current_lote_id: string | null;
  notes: string | null;
  birth_date: string | null;
  birth_date_confidence: BirthDateConfidence;
}

/** The rows sent to `bulk_create_animals`; every row takes the temporary number of its place. */
export function buildBulkRows(
  rows: readonly BulkAnimalRow[],
  options: { next: number; origin: AnimalOrigin; loteName: string | null; loteId: string | null; now?: Date },
): BulkAnimalPayloadRow[] {
  return rows.map((row, i) => {
    const birthDate = estimateBirthDateFromAge(row.age_years, options.now);
    return {
      code:
        row.code.trim() ||
        row.practical_code.trim() ||
        row.chip_code.trim() ||
        formatTempCode(options.next + i),
      chip_code: row.chip_code.trim() || null,
      practical_code: row.practical_code.trim() || null,
      animal_type: row.animal_type,
      sex: row.sex,
      status: 'activo',
      origin: options.origin,
      entry_weight: parseEntryWeight(row.entry_weight),
      current_lote: options.loteName,
      current_lote_id: options.loteId,
      notes: row.notes || null,
      birth_date: birthDate,
      birth_date_confidence: birthDate ? 'estimated' : 'verified',
    };
  });
}

export interface HerdEntryPlan {
  procedencia: ProcedenciaKey;
  rowCount: number;
  /** The lot text exactly as typed. */
  loteText: string;
  ownerText: string;
  supplierText: string;
  profileId: string | null;
}

/** `p_owner` and `p_entry` of a traced entry. */
export function buildEntryParams(plan: HerdEntryPlan): {
  p_owner: string;
  p_entry: {
    lote: string;
    observation: string;
    payload: Record<string, unknown>;
    profile_id: string | null;
  };
} {
  const option = PROCEDENCIA_OPTIONS.find((o) => o.key === plan.procedencia) ?? PROCEDENCIA_OPTIONS[0];
  const owner = plan.procedencia === 'medianeria' ? plan.ownerText.trim() : 'Propias';
  const supplier = plan.supplierText.trim();
  let observation = `${option.label} — ${plan.rowCount} animal${plan.rowCount === 1 ? '' : 'es'}`;
  if (plan.procedencia === 'compra' && supplier) observation += ` · proveedor: ${supplier}`;
  if (plan.procedencia === 'medianeria') observation += ` · dueño: ${owner}`;
  return {
    p_owner: owner,
    p_entry: {
      lote: plan.loteText || 'General',
      observation,
      payload: {
        lote: plan.loteText,
        bulk_entry: true,
        procedencia: plan.procedencia,
        owner,
        supplier: supplier || null,
      },
      profile_id: plan.profileId,
    },
  };
}
