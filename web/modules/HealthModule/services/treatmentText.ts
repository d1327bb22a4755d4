import { administrationRoute } from '@/core/health/healthCatalogues';
import type { ActiveTreatment, TreatmentMedication } from './activeTreatmentTypes';

const pad2 = (n: number) => String(n).padStart(2, '0');
const isUnica = (med: TreatmentMedication) => med.dose_mode === 'unica';

export function formatDoseShort(med: TreatmentMedication): string {
  return isUnica(med) ? `${med.dosis_ml ?? 0}ml dosis única` : `${med.ml_por_kg}ml/${med.kg_referencia}kg`;
}

export function formatDoseLong(med: TreatmentMedication): string {
  return isUnica(med)
    ? `${med.dosis_ml ?? 0} ml — dosis única`
    : `${med.ml_por_kg} ml por cada ${med.kg_referencia} kg`;
}

export function formatFrequency(med: TreatmentMedication): string {
  return typeof med.intervalo_horas === 'number' && med.intervalo_horas > 0
    ? `Cada ${med.intervalo_horas} horas`
    : med.frecuencia;
}

export const routeShort = (via: string | undefined): string => administrationRoute(via)?.short ?? '';

export function routeLong(via: string | undefined): string {
  const route = administrationRoute(via);
  return route ? `${route.label} (${route.short})` : '';
}

/** "1 día" / "n días". */
export const daysWord = (n: number): string => `${n} ${n === 1 ? 'día' : 'días'}`;

/** The medicine's own duration when it is set and differs from the treatment's, else null. */
export function ownDuration(med: TreatmentMedication, treatmentDays: number): number | null {
  const own = med.duracion_dias;
  return typeof own === 'number' && own > 0 && own !== treatmentDays ? own : null;
}

function startParts(fechaInicio: string): [number, number, number] {
  const [d, m, y] = fechaInicio.split('/').map(Number);
  return [d, m, y];
}

/** The local end date of a treatment: start plus its duration in calendar days. */
export function treatmentEndDate(t: Pick<ActiveTreatment, 'fecha_inicio' | 'duracion_dias'>): Date {
  const [d, m, y] = startParts(t.fecha_inicio);
  return new Date(y, m - 1, d + t.duracion_dias);
}

/** dd/mm/yyyy of the end date. */
export function formatEndDate(t: Pick<ActiveTreatment, 'fecha_inicio' | 'duracion_dias'>): string {
  const end = treatmentEndDate(t);
  return `${pad2(end.getDate())}/${pad2(end.getMonth() + 1)}/${end.getFullYear()}`;
}

const dayMonth = (date: Date) => `${pad2(date.getDate())}/${pad2(date.getMonth() + 1)}`;

/** The text a treatment is shared with. */
export function formatForSharing(t: ActiveTreatment): string {
  const lines = [
    '🩺 TRATAMIENTO ACTIVO',
    `Animal: #${t.animal_id} (${t.animal_type})`,
    `Lote: ${t.lote}`,
    `Diagnóstico: ${t.diagnostico}`,
  ];
  if (t.descripcion) lines.push(`Síntomas: ${t.descripcion}`);
  lines.push('', '📋 Medicamentos:');
  for (const med of t.medicamentos ?? []) {
    const short = routeShort(med.via);
    const dose = isUnica(med)
      ? `${med.dosis_ml ?? 0} ml dosis única`
      : `${med.ml_por_kg} ml por cada ${med.kg_referencia} kg`;
    const frequency =
      typeof med.intervalo_horas === 'number' && med.intervalo_horas > 0
        ? `cada ${med.intervalo_horas} h`
        : med.frecuencia.toLowerCase();
    const own = ownDuration(med, t.duracion_dias);
    lines.push(
      `• ${med.medicamento}${short ? ` [${short}]` : ''} - ${dose}, ${frequency}${own !== null ? ` — ${daysWord(own)}` : ''}`,
    );
  }
  const [d, m, y] = startParts(t.fecha_inicio);
  lines.push(
    '',
    `⏰ Duración: ${t.duracion_dias} días (${dayMonth(new Date(y, m - 1, d))} - ${dayMonth(treatmentEndDate(t))})`,
  );
  if (t.responsible) lines.push(`👤 Responsable: ${t.responsible}`);
  return lines.join('\n');
}
