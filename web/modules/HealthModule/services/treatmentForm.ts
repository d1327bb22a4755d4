import type { ActiveTreatment, TreatmentMedication } from './activeTreatmentTypes';

export const DURATION_CHOICES = [1, 3, 5, 7, 10, 14, 21, 30] as const;

/** A medicine row as the form edits it; `dose_mode` is always set. */
export type MedicationRow = TreatmentMedication & { dose_mode: 'por_peso' | 'unica' };

export interface TreatmentFormFields {
  animalId: string;
  diagnostico: string;
  /** yyyy-mm-dd from the date field, empty when cleared. */
  fecha: string;
  rows: MedicationRow[];
  /** The custom duration's text while that mode is on, else null. */
  customDuration: string | null;
}

/** The first problem of the form, as the message the user sees, or null. */
export function checkTreatmentForm(f: TreatmentFormFields): string | null {
  if (!f.animalId.trim()) return 'Por favor ingresa el ID del animal';
  if (!f.diagnostico.trim()) return 'Por favor ingresa el diagnóstico';
  for (const row of f.rows) {
    if (!row.medicamento.trim()) return 'Por favor completa el nombre de cada medicamento';
    if (row.dose_mode === 'unica') {
      if (!(typeof row.dosis_ml === 'number' && row.dosis_ml > 0)) return 'Ingresa los ml de la dosis única';
    } else if (!(row.ml_por_kg > 0) || !(row.kg_referencia > 0)) {
      return 'Revisa la dosis por peso (ml y kg deben ser > 0)';
    }
    if (row.intervalo_horas !== undefined && (row.intervalo_horas <= 0 || row.intervalo_horas > 720)) {
      return 'El intervalo personalizado debe estar entre 1 y 720 horas';
    }
    if (row.duracion_dias !== undefined && (row.duracion_dias < 1 || row.duracion_dias > 365)) {
      return 'La duración por medicamento debe estar entre 1 y 365 días';
    }
  }
  if (f.customDuration !== null) {
    const n = parseInt(f.customDuration, 10);
    if (!Number.isFinite(n) || n < 1 || n > 365)
      return 'La duración personalizada debe estar entre 1 y 365 días';
  }
  // No schedule can be built without a start, so the date is required.
  if (!f.fecha) return 'Por favor ingresa la fecha de inicio';
  return null;
}

export interface TreatmentFormValues extends TreatmentFormFields {
  animalType: string;
  lote: string;
  descripcion: string;
  duration: number;
  responsible: string;
  /** The start date as dd/mm/yyyy. */
  fechaDisplay: string;
}

export function buildTreatmentFromForm(
  edited: ActiveTreatment | null,
  v: TreatmentFormValues,
): ActiveTreatment {
  const duration = v.customDuration !== null ? parseInt(v.customDuration, 10) : v.duration;
  const medicamentos = v.rows.map((row): TreatmentMedication => {
    const unica = row.dose_mode === 'unica';
    const med: TreatmentMedication = {
      medicamento: row.medicamento.trim(),
      ml_por_kg: unica ? 0 : row.ml_por_kg,
      kg_referencia: unica ? 0 : row.kg_referencia,
      frecuencia: row.frecuencia,
      dose_mode: row.dose_mode,
    };
    if (unica && typeof row.dosis_ml === 'number' && row.dosis_ml > 0) med.dosis_ml = row.dosis_ml;
    if (typeof row.intervalo_horas === 'number' && row.intervalo_horas > 0)
      med.intervalo_horas = row.intervalo_horas;
    if (typeof row.duracion_dias === 'number' && row.duracion_dias > 0 && row.duracion_dias !== duration) {
      med.duracion_dias = row.duracion_dias;
    }
    if (row.via) med.via = row.via;
    return med;
  });
  const treatment: ActiveTreatment = {
    id: edited?.id ?? '',
    animal_id: v.animalId.trim(),
    animal_uuid: edited?.animal_uuid ?? null,
    animal_type: v.animalType,
    lote: v.lote,
    diagnostico: v.diagnostico.trim(),
    fecha_inicio: v.fechaDisplay,
    duracion_dias: duration,
    estado: edited?.estado ?? 'activo',
    medicamentos,
    aplicaciones: edited?.aplicaciones ?? [],
  };
  if (v.descripcion.trim()) treatment.descripcion = v.descripcion.trim();
  if (v.responsible.trim()) treatment.responsible = v.responsible.trim();
  return treatment;
}
