import { supabase } from '@/core/supabase';
import { getServiceContext, haciendaScope, logTelemetry, withHacienda } from '@/core/serviceContext';
import { logAnimalEvent, resolveAnimalIdByIdentifier } from '@/core/events/traceabilityService';
import { farmToday, toDisplayDate, toIsoDate } from '@/platform/bridge/dates';
import { buildDoseSchedule } from './doseSchedule';
import { formatForSharing } from './treatmentText';
import type {
  ActiveTreatment,
  TreatmentApplication,
  TreatmentMedication,
  TreatmentState,
} from './activeTreatmentTypes';

export const ACTIVE_TREATMENTS_TABLE = 'active_treatments';
export const APPLICATIONS_TABLE = 'treatment_applications';
export const ACTIVE_LOAD_CEILING = 20_000;
export const ANIMAL_TREATMENT_LIMIT = 500;
const WITH_DOSES = '*, treatment_applications (*)';
const TRACE_COLUMNS =
  'id, animal_id, animal_uuid, diagnostico, fecha_inicio, duracion_dias, medicamentos, estado, user_id, updated_at';

type Row = Record<string, unknown>;

const nonEmpty = (value: unknown): string | undefined =>
  value == null || value === '' ? undefined : String(value);

/**
 * The medicines a stored case lists. A case saved without them, or restored with an entry that is
 * no medicine (null, a bare text), shows the medicines it has rather than stopping the screen.
 */
function medicinesOf(value: unknown): TreatmentMedication[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (entry): entry is TreatmentMedication =>
      typeof entry === 'object' && entry !== null && !Array.isArray(entry),
  );
}

export function toActiveTreatment(row: Row): ActiveTreatment {
  const doses = Array.isArray(row.treatment_applications) ? (row.treatment_applications as Row[]) : [];
  const treatment: ActiveTreatment = {
    id: String(row.id ?? ''),
    animal_id: String(row.animal_id ?? ''),
    animal_uuid: row.animal_uuid == null ? null : String(row.animal_uuid),
    animal_type: String(row.animal_type ?? ''),
    lote: String(row.lote ?? ''),
    diagnostico: String(row.diagnostico ?? ''),
    fecha_inicio: toDisplayDate(String(row.fecha_inicio ?? '')),
    duracion_dias: Number(row.duracion_dias ?? 0),
    estado: (row.estado ?? 'activo') as TreatmentState,
    medicamentos: medicinesOf(row.medicamentos),
    aplicaciones: doses.map((dose) => {
      const application: TreatmentApplication = {
        id: String(dose.id),
        fecha: String(dose.fecha),
        aplicado: dose.aplicado === true,
      };
      const notas = nonEmpty(dose.notas);
      if (notas !== undefined) application.notas = notas;
      return application;
    }),
  };
  const descripcion = nonEmpty(row.descripcion);
  if (descripcion !== undefined) treatment.descripcion = descripcion;
  const responsible = nonEmpty(row.responsible);
  if (responsible !== undefined) treatment.responsible = responsible;
  return treatment;
}

export const isNewTreatmentId = (id: string | null | undefined): boolean =>
  !id || !id.trim() || id.startsWith('temp_');

const medicineNames = (meds: unknown): string[] =>
  Array.isArray(meds) ? (meds as TreatmentMedication[]).map((m) => m.medicamento) : [];

export async function loadActiveTreatments(): Promise<ActiveTreatment[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase.from(ACTIVE_TREATMENTS_TABLE).select(WITH_DOSES).eq('user_id', userId);
  const { data, error } = await withHacienda(query, haciendaId)
    .order('created_at', { ascending: false })
    .range(0, ACTIVE_LOAD_CEILING - 1);
  if (error) {
    console.error('Error loading active treatments:', error);
    throw error;
  }
  return ((data ?? []) as Row[]).map(toActiveTreatment);
}

export async function getActiveTreatment(id: string): Promise<ActiveTreatment | null> {
  try {
    const { userId, haciendaId } = await getServiceContext();
    const query = supabase
      .from(ACTIVE_TREATMENTS_TABLE)
      .select(WITH_DOSES)
      .eq('id', id)
      .eq('user_id', userId);
    const { data, error } = await withHacienda(query, haciendaId).single();
    if (error || !data) {
      console.error('Error fetching active treatment:', error);
      return null;
    }
    return toActiveTreatment(data as Row);
  } catch (error) {
    console.error('Error fetching active treatment:', error);
    return null;
  }
}

export async function getAnimalActiveTreatments(animalId: string): Promise<ActiveTreatment[]> {
  try {
    const { userId, haciendaId } = await getServiceContext();
    const query = supabase
      .from(ACTIVE_TREATMENTS_TABLE)
      .select(WITH_DOSES)
      .eq('animal_uuid', animalId)
      .eq('user_id', userId);
    const { data, error } = await withHacienda(query, haciendaId)
      .order('fecha_inicio', { ascending: false })
      .limit(ANIMAL_TREATMENT_LIMIT);
    if (error) throw error;
    return ((data ?? []) as Row[]).map(toActiveTreatment);
  } catch (error) {
    // The record's health section says it could not read them; none would read as no treatment.
    console.error('Error loading animal treatments:', error);
    throw error;
  }
}

/** The animal id of a stored treatment: its own, or the one its code resolves to, written back. */
async function persistAnimalUuid(row: Row): Promise<string | null> {
  if (row.animal_uuid) return String(row.animal_uuid);
  const found = await resolveAnimalIdByIdentifier(String(row.animal_id ?? ''), String(row.user_id ?? ''));
  if (!found) return null;
  const { error } = await supabase
    .from(ACTIVE_TREATMENTS_TABLE)
    .update({ animal_uuid: found, updated_at: new Date().toISOString() })
    .eq('id', String(row.id));
  if (error) {
    logTelemetry(
      {
        op: 'activeTreatmentsService.persistAnimalUuid',
        table: ACTIVE_TREATMENTS_TABLE,
        extra: { treatmentId: row.id, animalRef: row.animal_id },
      },
      error,
    );
  }
  return found;
}

/** Writes the start of a treatment to the herd's history once per treatment and animal. */
async function ensureTreatmentStartEvent(row: Row): Promise<void> {
  const animalId = await persistAnimalUuid(row);
  if (!animalId) return;
  const { data, error } = await supabase
    .from('animal_events')
    .select('id')
    .eq('source_module', 'health')
    .eq('source_id', String(row.id))
    .eq('event_type', 'treatment_start')
    .eq('animal_id', animalId)
    .limit(1);
  if (error) {
    logTelemetry(
      {
        op: 'activeTreatmentsService.traceabilityLookup',
        table: 'animal_events',
        extra: { treatmentId: row.id },
      },
      error,
    );
    return;
  }
  if (data?.length) return;
  await logAnimalEvent({
    animal_id: animalId,
    event_type: 'treatment_start',
    occurred_at: String(row.fecha_inicio ?? ''),
    source_module: 'health',
    source_id: String(row.id),
    payload: {
      diagnostico: row.diagnostico,
      duracion_dias: row.duracion_dias,
      medicamentos: medicineNames(row.medicamentos),
    },
  });
}

async function fetchTraceabilityRow(id: string): Promise<Row | null> {
  const { data, error } = await supabase
    .from(ACTIVE_TREATMENTS_TABLE)
    .select(TRACE_COLUMNS)
    .eq('id', id)
    .limit(1);
  if (error) {
    console.error('[activeTreatmentsService] Error fetching traceability row:', error.message);
    return null;
  }
  return ((data ?? [])[0] as Row | undefined) ?? null;
}

export async function saveActiveTreatment(treatment: ActiveTreatment): Promise<ActiveTreatment> {
  const { userId, haciendaId } = await getServiceContext();
  const animalUuid = await resolveAnimalIdByIdentifier(treatment.animal_id, userId);
  const row = {
    animal_id: treatment.animal_id,
    animal_uuid: animalUuid,
    animal_type: treatment.animal_type,
    lote: treatment.lote,
    diagnostico: treatment.diagnostico,
    descripcion: treatment.descripcion ? treatment.descripcion : null,
    fecha_inicio: treatment.fecha_inicio ? toIsoDate(treatment.fecha_inicio) : '',
    duracion_dias: treatment.duracion_dias,
    estado: treatment.estado,
    medicamentos: treatment.medicamentos,
    responsible: treatment.responsible ? treatment.responsible : null,
    updated_at: new Date().toISOString(),
    user_id: userId,
    ...haciendaScope(haciendaId),
  };

  if (isNewTreatmentId(treatment.id)) {
    // The schedule needs the farm's local clock, so it is built here; the database stores the
    // treatment and its doses in one transaction.
    const doses = buildDoseSchedule(
      '',
      treatment.fecha_inicio,
      treatment.duracion_dias,
      treatment.medicamentos,
    );
    const { data, error } = await supabase.rpc('active_treatment_create', {
      p_treatment: row,
      p_doses: doses.map((dose) => dose.fecha),
    });
    if (error) throw error;
    if (!data) throw new Error('No se pudo crear el tratamiento');
    const stored = data as Row;
    await ensureTreatmentStartEvent(stored);
    return toActiveTreatment(stored);
  }

  const update = supabase
    .from(ACTIVE_TREATMENTS_TABLE)
    .update(row)
    .eq('id', treatment.id)
    .eq('user_id', userId);
  const { data, error } = await withHacienda(update, haciendaId).select(WITH_DOSES);
  if (error) throw error;
  if (!data?.length) {
    const again = await supabase
      .from(ACTIVE_TREATMENTS_TABLE)
      .insert({ ...row, id: treatment.id })
      .select(WITH_DOSES);
    if (again.error) throw again.error;
    if (!again.data?.length) throw new Error('No se pudo crear el tratamiento (respuesta vacia)');
    return toActiveTreatment(again.data[0] as Row);
  }
  const stored = data[0] as Row;
  await ensureTreatmentStartEvent(stored);
  return toActiveTreatment(stored);
}

export async function deleteActiveTreatment(id: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase.from(ACTIVE_TREATMENTS_TABLE).delete().eq('id', id).eq('user_id', userId);
  const { error } = await withHacienda(query, haciendaId);
  if (error) throw error;
}

export async function markApplicationComplete(
  doseId: string,
  aplicado: boolean,
  notas?: string,
): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await supabase
    .from(APPLICATIONS_TABLE)
    .select('id, treatment_id, active_treatments!inner(user_id, hacienda_id)')
    .eq('id', doseId)
    .single();
  if (error || !data) throw new Error('Aplicación no encontrada o sin permisos');
  const owner = (data as Row).active_treatments as { user_id?: string; hacienda_id?: string | null };
  if (owner?.user_id !== userId) throw new Error('No autorizado para modificar esta aplicación');
  if (haciendaId && owner.hacienda_id && owner.hacienda_id !== haciendaId) {
    throw new Error('No autorizado: la aplicación pertenece a otra hacienda');
  }
  const { error: updateError } = await supabase
    .from(APPLICATIONS_TABLE)
    .update({ aplicado, notas: notas ? notas : null })
    .eq('id', doseId);
  if (updateError) throw updateError;
}

export async function updateTreatmentState(id: string, estado: TreatmentState): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const before = await fetchTraceabilityRow(id);
  const update = supabase
    .from(ACTIVE_TREATMENTS_TABLE)
    .update({ estado, updated_at: new Date().toISOString() })
    .eq('id', id)
    .eq('user_id', userId);
  const { error } = await withHacienda(update, haciendaId);
  if (error) throw error;
  const row = before ?? (await fetchTraceabilityRow(id));
  if (!row) return;
  if (estado === 'activo') {
    await ensureTreatmentStartEvent(row);
  } else if (estado === 'completado' && (before === null || before.estado !== 'completado')) {
    const animalId = await persistAnimalUuid(row);
    if (!animalId) return;
    await logAnimalEvent({
      animal_id: animalId,
      event_type: 'treatment_end',
      // The farm's calendar date, not the UTC one.
      occurred_at: farmToday(),
      source_module: 'health',
      source_id: id,
      payload: {
        diagnostico: row.diagnostico,
        duracion_dias: row.duracion_dias,
        medicamentos: medicineNames(row.medicamentos),
        estado_final: 'completado',
      },
      notes: 'Tratamiento marcado como completado',
    });
  }
}

export const activeTreatmentsService = {
  loadActiveTreatments,
  getActiveTreatment,
  saveActiveTreatment,
  deleteActiveTreatment,
  markApplicationComplete,
  updateTreatmentState,
  formatForSharing,
  getAnimalActiveTreatments,
};
