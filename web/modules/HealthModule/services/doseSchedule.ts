import { doseFrequencyHours } from '@/core/health/healthCatalogues';
import type { TreatmentMedication } from './activeTreatmentTypes';

export interface ScheduledDose {
  treatment_id: string;
  fecha: string;
  aplicado: false;
}

/** Hours between doses of a medicine, or null when it gives none (a single dose). */
export function medicationInterval(med: TreatmentMedication): number | null {
  if (typeof med.intervalo_horas === 'number' && med.intervalo_horas > 0) return med.intervalo_horas;
  const hours = doseFrequencyHours(med.frecuencia);
  return hours !== undefined && hours > 0 ? hours : null;
}

/**
 * One schedule for all of a treatment's medicines: from 08:00 local on the start date
 * (dd/mm/yyyy), every smallest interval (24 h when none has one), over the longest duration.
 * Steps move the local clock, so doses keep their local hour across a clock change.
 */
export function buildDoseSchedule(
  treatmentId: string,
  startDate: string,
  durationDays: number,
  medicamentos: readonly TreatmentMedication[],
): ScheduledDose[] {
  const [day, month, year] = startDate.split('/').map(Number);
  if (!day || !month || !year) return [];
  const intervals = medicamentos.map(medicationInterval).filter((h): h is number => h !== null);
  const step = intervals.length ? Math.min(...intervals) : 24;
  const span = Math.max(
    durationDays,
    ...medicamentos.map((m) =>
      typeof m.duracion_dias === 'number' && m.duracion_dias > 0 ? m.duracion_dias : 0,
    ),
  );
  const end = new Date(year, month - 1, day + span, 8, 0, 0).getTime();
  const doses: ScheduledDose[] = [];
  for (let n = 0; ; n += 1) {
    const at = new Date(year, month - 1, day, 8 + n * step, 0, 0);
    if (at.getTime() >= end) break;
    doses.push({ treatment_id: treatmentId, fecha: at.toISOString(), aplicado: false });
  }
  return doses;
}
