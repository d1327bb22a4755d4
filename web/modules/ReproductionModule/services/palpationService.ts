// Field palpations and registered pregnancies, beside the reproduction cycles.
import { supabase } from '@/core/supabase';
import { getServiceContext, profileStamp, withHacienda } from '@/core/serviceContext';
import { farmDayOfText, farmToday } from '@/platform/bridge/dates';

export interface PalpationRecord {
  id: string;
  user_id: string;
  hacienda_id: string;
  animal_id: string;
  palpation_date: string;
  result: 'prenada' | 'vacia';
  gestation_months: number | null;
  cycle_id: string | null;
  pregnancy_id: string | null;
  notes: string | null;
  created_by_profile_id?: string;
  created_at: string;
  deleted_at: string | null;
}

export type PregnancyRecordStatus = 'active' | 'parto' | 'perdida' | 'replaced';

export interface PregnancyRecord {
  id: string;
  mother_animal_id: string;
  service_date: string;
  expected_calving_date: string;
  status: PregnancyRecordStatus;
  sire_label: string | null;
  notes: string | null;
  created_at: string;
  deleted_at: string | null;
  hacienda_id: string;
}

export const PREGNANCY_STATUS_TEXT: Record<PregnancyRecordStatus, string> = {
  active: 'En curso',
  parto: 'Parto',
  perdida: 'Pérdida',
  replaced: 'Corregida',
};

export interface LatestPalpation {
  animal_id: string;
  result: string;
  palpation_date: string;
  gestation_months: number | null;
}

export interface PalpationLogEntry {
  id: string;
  animal_id: string;
  palpation_date: string;
  result: string;
  gestation_months: number | null;
  notes: string | null;
  animal_code: string | null;
  animal_name: string | null;
}

export interface PregnancyInput {
  motherAnimalId: string;
  serviceDate: string;
  sireAnimalId?: string | null;
  sireLabel?: string | null;
  notes?: string | null;
}

export interface PalpationInput {
  animalId: string;
  palpationDate: string;
  result: 'prenada' | 'vacia';
  gestationMonths?: number | null;
  cycleId?: string | null;
  pregnancyId?: string | null;
  notes?: string | null;
}

interface DbError {
  code?: string | null;
  message?: string | null;
}

const QUOTED_RELATION = /relation\s+["'`][^"'`]*["'`][\s\S]*does not exist/;

// The pregnancy reads and the palpation table each recognise a database without their objects.
function pregnancyTableMissing(error: DbError): boolean {
  if (['42P01', '42883', 'PGRST202', 'PGRST205'].includes(error.code ?? '')) return true;
  const text = (error.message ?? '').toLowerCase();
  return QUOTED_RELATION.test(text) || /function[\s\S]*does not exist/.test(text);
}

function palpationTableMissing(error: DbError): boolean {
  if (['42P01', '42883', 'PGRST205', 'PGRST202'].includes(error.code ?? '')) return true;
  const text = (error.message ?? '').toLowerCase();
  return QUOTED_RELATION.test(text) || text.includes('could not find the table');
}

const failure = (error: DbError, fallback: string) =>
  new Error(error.message && error.message.trim() ? error.message : fallback);

export async function registerPregnancy(input: PregnancyInput): Promise<string> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) throw new Error('No hay hacienda activa');
  const { data, error } = await supabase.rpc('register_pregnancy', {
    p_mother_animal_id: input.motherAnimalId,
    p_service_date: input.serviceDate,
    p_hacienda_id: haciendaId,
    p_sire_animal_id: input.sireAnimalId ?? null,
    p_sire_label: input.sireLabel ?? null,
    p_notes: input.notes ?? null,
  });
  if (error) throw failure(error, 'No se pudo registrar la preñez');
  return data as string;
}

export async function getActivePregnancy(motherAnimalId: string): Promise<PregnancyRecord | null> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) return null;
  const query = supabase.from('pregnancy_records').select('*');
  const { data, error } = await withHacienda(query, haciendaId)
    .eq('mother_animal_id', motherAnimalId)
    .eq('status', 'active')
    .is('deleted_at', null)
    .order('created_at', { ascending: false })
    .limit(1);
  if (error) {
    if (pregnancyTableMissing(error)) return null;
    throw failure(error, 'No se pudo cargar la preñez');
  }
  return ((data as PregnancyRecord[] | null) ?? [])[0] ?? null;
}

export async function loadActivePregnancies(): Promise<PregnancyRecord[]> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) return [];
  const query = supabase.from('pregnancy_records').select('*');
  const { data, error } = await withHacienda(query, haciendaId)
    .eq('status', 'active')
    .is('deleted_at', null)
    .order('expected_calving_date', { ascending: true });
  if (error) {
    if (pregnancyTableMissing(error)) return [];
    throw failure(error, 'No se pudieron cargar las preñeces');
  }
  return (data as PregnancyRecord[] | null) ?? [];
}

export async function loadPregnancyHistory(motherAnimalId: string): Promise<PregnancyRecord[]> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) return [];
  const query = supabase.from('pregnancy_records').select('*');
  const { data, error } = await withHacienda(query, haciendaId)
    .eq('mother_animal_id', motherAnimalId)
    .is('deleted_at', null)
    .order('created_at', { ascending: false });
  if (error) {
    if (pregnancyTableMissing(error)) return [];
    throw failure(error, 'No se pudo cargar el historial de preñez');
  }
  return (data as PregnancyRecord[] | null) ?? [];
}

export async function recordPalpation(input: PalpationInput): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  if (!haciendaId) throw new Error('No hay hacienda activa');
  const { error } = await supabase.from('palpation_records').insert({
    user_id: userId,
    hacienda_id: haciendaId,
    animal_id: input.animalId,
    palpation_date: input.palpationDate,
    result: input.result,
    gestation_months: input.gestationMonths ?? null,
    cycle_id: input.cycleId ?? null,
    pregnancy_id: input.pregnancyId ?? null,
    notes: input.notes ?? null,
    ...profileStamp(),
  });
  if (error) {
    if (palpationTableMissing(error)) return;
    throw failure(error, 'No se pudo registrar la palpación');
  }
}

const monthsOrNull = (value: unknown): number | null =>
  value === null || value === undefined || value === '' ? null : Number(value);

/** Each animal's latest palpation: the latest date, and on one date the row entered last. */
export async function loadLatestPalpations(): Promise<Map<string, LatestPalpation>> {
  const latest = new Map<string, LatestPalpation>();
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) return latest;
  const query = supabase
    .from('palpation_records')
    .select('animal_id, result, palpation_date, gestation_months, created_at');
  const { data, error } = await withHacienda(query, haciendaId)
    .is('deleted_at', null)
    .order('palpation_date', { ascending: false })
    .order('created_at', { ascending: false })
    .range(0, 19_999);
  if (error) {
    if (palpationTableMissing(error)) return latest;
    throw failure(error, 'No se pudieron cargar las palpaciones');
  }
  for (const row of (data as Record<string, unknown>[] | null) ?? []) {
    const animalId = String(row.animal_id);
    if (latest.has(animalId)) continue;
    latest.set(animalId, {
      animal_id: animalId,
      result: String(row.result),
      palpation_date: String(row.palpation_date),
      gestation_months: monthsOrNull(row.gestation_months),
    });
  }
  return latest;
}

export async function loadPalpationLog(limit = 2000): Promise<PalpationLogEntry[]> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) return [];
  const query = supabase
    .from('palpation_records')
    .select('id, animal_id, palpation_date, result, gestation_months, notes, animals(code, display_name)');
  const { data, error } = await withHacienda(query, haciendaId)
    .is('deleted_at', null)
    .order('palpation_date', { ascending: false })
    .order('created_at', { ascending: false })
    .range(0, limit - 1);
  if (error) {
    if (palpationTableMissing(error)) return [];
    throw failure(error, 'No se pudo cargar la bitácora de palpaciones');
  }
  return ((data as Record<string, unknown>[] | null) ?? []).map((row) => {
    const joined = row.animals as Record<string, unknown> | Record<string, unknown>[] | null | undefined;
    const animal = Array.isArray(joined) ? joined[0] : joined;
    return {
      id: String(row.id),
      animal_id: String(row.animal_id),
      palpation_date: String(row.palpation_date),
      result: String(row.result),
      gestation_months: monthsOrNull(row.gestation_months),
      notes: row.notes ? String(row.notes) : null,
      animal_code: animal?.code ? String(animal.code) : null,
      animal_name: animal?.display_name ? String(animal.display_name) : null,
    };
  });
}

export async function loadPalpationHistory(animalId: string): Promise<PalpationRecord[]> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) return [];
  const query = supabase.from('palpation_records').select('*');
  const { data, error } = await withHacienda(query, haciendaId)
    .eq('animal_id', animalId)
    .is('deleted_at', null)
    .order('palpation_date', { ascending: false });
  if (error) {
    if (palpationTableMissing(error)) return [];
    throw failure(error, 'No se pudo cargar el historial de palpaciones');
  }
  return (data as PalpationRecord[] | null) ?? [];
}

const pad = (n: number) => String(n).padStart(2, '0');

function parseLocalDay(text: string): Date {
  const [year, month, day] = text.slice(0, 10).split('-').map(Number);
  return new Date(year, month - 1, day);
}

/** The service date that a gestation of this many months (rounded, halves up) points back to. */
export function serviceDateFromGestationMonths(months: number, today: string = farmToday()): string {
  const whole = Math.floor(months + 0.5);
  const now = parseLocalDay(today);
  const first = new Date(now.getFullYear(), now.getMonth() - whole, 1);
  const lastDay = new Date(first.getFullYear(), first.getMonth() + 1, 0).getDate();
  const day = Math.min(now.getDate(), lastDay);
  return `${first.getFullYear()}-${pad(first.getMonth() + 1)}-${pad(day)}`;
}

/** Whole calendar months from a date to today; never negative. */
export function gestationMonthsSince(date: string, today: string = farmToday()): number {
  const from = parseLocalDay(date.includes('T') ? farmDayOfText(date) : date);
  const now = parseLocalDay(today);
  const months = (now.getFullYear() - from.getFullYear()) * 12 + (now.getMonth() - from.getMonth());
  return Math.max(0, months);
}
