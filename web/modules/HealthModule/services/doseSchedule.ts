import { doseFrequencyHours } from '@/core/health/healthCatalogues';
import { addDays, farmInstant, localDayOf } from '@/platform/bridge/dates';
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
 * One schedule for all of a treatment's medicines: from 08:00 on the farm's clock on the start
 * date (dd/mm/yyyy), every smallest interval (24 h when none has one), over the longest duration.
 * Steps move the farm's wall clock, so doses keep their hour across a clock change.
 */
export function buildDoseSchedule(
  treatmentId: string,
  startDate: string,
  durationDays: number,
  medicamentos: readonly TreatmentMedication[],
): ScheduledDose[] {
  const [day, month, year] = startDate.split('/').map(Number);
  if (!day || !month || !year) return [];
  // A day past the month's end runs into the next month, as the calendar would.
  const start = localDayOf(new Date(year, month - 1, day));
  const intervals = medicamentos.map(medicationInterval).filter((h): h is number => h !== null);
  const step = intervals.length ? Math.min(...intervals) : 24;
  const span = Math.max(
    durationDays,
    ...medicamentos.map((m) =>
      typeof m.duracion_dias === 'number' && m.duracion_dias > 0 ? m.duracion_dias : 0,
    ),
  );
  const end = farmInstant(addDays(start, span), '08:00').getTime();
  if (Number.isNaN(end)) return [];
  const doses: ScheduledDose[] = [];
  for (let n = 0; ; n += 1) {
    const minutes = Math.trunc(8 + n * step) * 60;
    const clock = `${Math.floor((minutes % 1440) / 60)}:00`;
    const at = farmInstant(addDays(start, Math.floor(minutes / 1440)), clock);
    if (Number.isNaN(at.getTime()) || at.getTime() >= end) break;
    doses.push({ treatment_id: treatmentId, fecha: at.toISOString(), aplicado: false });
  }
  return doses;
}
