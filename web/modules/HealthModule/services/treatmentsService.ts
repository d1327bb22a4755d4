import { supabase } from '@/core/supabase';
import { getServiceContext, profileStamp, requireHaciendaId, withHacienda } from '@/core/serviceContext';
import { toDisplayDate, toIsoDate } from '@/platform/bridge/dates';
import type { PlanTreatment } from './planTypes';

export const TREATMENTS_TABLE = 'treatments';
/** The newest entries one load reads. */
export const PLAN_LOAD_CEILING = 50_000;
export const ANIMAL_PLAN_LIMIT = 500;

const PLAN_COLUMNS =
  'id, fecha_aplicacion, cantidad, lote, tipo, medicamento, dias_reaplicacion, fecha_proxima, validacion, animal_id, animal_code, diagnostico, descripcion';

type Row = Record<string, unknown>;

export function toPlanTreatment(row: Row): PlanTreatment {
  const orNull = (value: unknown) => (value == null ? null : String(value));
  return {
    id: String(row.id ?? ''),
    fecha_aplicacion: toDisplayDate(String(row.fecha_aplicacion ?? '')),
    cantidad: Number(row.cantidad ?? 0),
    lote: String(row.lote ?? ''),
    tipo: String(row.tipo ?? ''),
    medicamento: String(row.medicamento ?? ''),
    dias_reaplicacion: Number(row.dias_reaplicacion ?? 0),
    fecha_proxima: toDisplayDate(String(row.fecha_proxima ?? '')),
    validacion: row.validacion === true,
    animal_id: orNull(row.animal_id),
    animal_code: orNull(row.animal_code),
    diagnostico: orNull(row.diagnostico),
    descripcion: orNull(row.descripcion),
  };
}

/** Not stored yet: no id, a blank one, or a page-made "temp_" one. */
export function isNewPlanId(id: string | null | undefined): boolean {
  return !id || !id.trim() || id.startsWith('temp_');
}

// The newest entries of the farm, up to the ceiling, with the columns asked for.
async function newestTreatmentRows(columns: string): Promise<Row[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase.from(TREATMENTS_TABLE).select(columns).eq('user_id', userId).is('deleted_at', null);
  const { data, error } = await withHacienda(query, haciendaId)
    .order('fecha_aplicacion', { ascending: false })
    .range(0, PLAN_LOAD_CEILING - 1);
  if (error) {
    console.error('Error loading treatments:', error);
    throw error;
  }
  return (data ?? []) as unknown as Row[];
}

export async function loadTreatments(): Promise<PlanTreatment[]> {
  return (await newestTreatmentRows(PLAN_COLUMNS)).map(toPlanTreatment);
}

/** The same entries as loadTreatments, with only their next dose and whether it was given. */
export async function loadTreatmentDueDates(): Promise<
  Pick<PlanTreatment, 'fecha_proxima' | 'validacion'>[]
> {
  return (await newestTreatmentRows('fecha_proxima, validacion')).map((row) => ({
    fecha_proxima: toDisplayDate(String(row.fecha_proxima ?? '')),
    validacion: row.validacion === true,
  }));
}

export async function loadTreatmentsForAnimal(animalRowId: string): Promise<PlanTreatment[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase
    .from(TREATMENTS_TABLE)
    .select(PLAN_COLUMNS)
    .eq('user_id', userId)
    .is('deleted_at', null);
  const { data, error } = await withHacienda(query, haciendaId)
    .eq('animal_id', animalRowId)
    .order('fecha_aplicacion', { ascending: false })
    .limit(ANIMAL_PLAN_LIMIT);
  if (error) throw error;
  return ((data ?? []) as Row[]).map(toPlanTreatment);
}

const emptyToNull = (value: string | null | undefined) => (value ? value : null);

export async function saveTreatment(record: PlanTreatment): Promise<PlanTreatment> {
  const { userId, haciendaId } = await getServiceContext();
  const farm = requireHaciendaId(haciendaId);
  const row = {
    fecha_aplicacion: toIsoDate(record.fecha_aplicacion),
    fecha_proxima: toIsoDate(record.fecha_proxima),
    cantidad: record.cantidad,
    lote: record.lote,
    tipo: record.tipo,
    medicamento: record.medicamento,
    dias_reaplicacion: record.dias_reaplicacion,
    validacion: record.validacion,
    animal_id: emptyToNull(record.animal_id),
    animal_code: emptyToNull(record.animal_code),
    diagnostico: emptyToNull(record.diagnostico),
    descripcion: emptyToNull(record.descripcion),
    user_id: userId,
    hacienda_id: farm,
    ...profileStamp(),
  };
  if (isNewPlanId(record.id)) {
    const { data, error } = await supabase.from(TREATMENTS_TABLE).insert(row).select(PLAN_COLUMNS);
    if (error) throw error;
    if (!data?.length) throw new Error('No se pudo crear el tratamiento');
    return toPlanTreatment(data[0] as Row);
  }
  const update = supabase.from(TREATMENTS_TABLE).update(row).eq('id', record.id).eq('user_id', userId);
  const { data, error } = await withHacienda(update, farm).select(PLAN_COLUMNS);
  if (error) throw error;
  if (data?.length) return toPlanTreatment(data[0] as Row);
  // Deleted on another device meanwhile: bring it back under its id.
  const again = await supabase
    .from(TREATMENTS_TABLE)
    .insert({ ...row, id: record.id })
    .select(PLAN_COLUMNS);
  if (again.error) throw again.error;
  if (!again.data?.length) throw new Error('No se pudo crear el tratamiento (respuesta vacia)');
  return toPlanTreatment(again.data[0] as Row);
}

export async function deleteTreatment(id: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase.from(TREATMENTS_TABLE).delete().eq('id', id).eq('user_id', userId);
  const { error } = await withHacienda(query, haciendaId);
  if (error) throw error;
}
