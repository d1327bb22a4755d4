import { daysBetween as calendarDaysBetween, farmToday } from '@/platform/bridge/dates';

/** One calving of a mother, as the reproduction cycles keep it. */
export interface CalvingRecord {
  calving_date: string | null;
  conception_date?: string | null;
  closed_at?: string | null;
}

export interface AnimalReproductionMetrics {
  parity: number;
  iciIntervals: number[];
  iciDaysAvg: number | null;
  firstCalvingDate: string | null;
  firstCalvingAgeMonths: number | null;
  productiveLifeDays: number | null;
  lastClosedOpenDays: number | null;
}

const DAYS_PER_MONTH = 30.4375;

// Whole calendar days; a stored instant (a cycle's closing) counts by its farm day.
function daysBetween(from: string | null | undefined, to: string | null | undefined): number | null {
  const days = calendarDaysBetween(from, to);
  return Number.isNaN(days) ? null : days;
}

/** An animal's calving history figures. */
export function computeAnimalReproductionMetrics(
  records: readonly CalvingRecord[],
  options: { birthDate?: string | null; todayISO?: string } = {},
): AnimalReproductionMetrics {
  const calvings = records
    .map((record) => record.calving_date)
    .filter((date): date is string => Boolean(date))
    .sort();
  const firstCalvingDate = calvings[0] ?? null;

  const iciIntervals: number[] = [];
  for (let i = 1; i < calvings.length; i++) {
    const days = daysBetween(calvings[i - 1], calvings[i]);
    if (days !== null && days > 0) iciIntervals.push(days);
  }
  const iciDaysAvg = iciIntervals.length
    ? Math.round(iciIntervals.reduce((sum, days) => sum + days, 0) / iciIntervals.length)
    : null;

  const ageDays =
    options.birthDate && firstCalvingDate ? daysBetween(options.birthDate, firstCalvingDate) : null;
  const firstCalvingAgeMonths = ageDays !== null && ageDays > 0 ? Math.round(ageDays / DAYS_PER_MONTH) : null;

  const lifeDays = firstCalvingDate ? daysBetween(firstCalvingDate, options.todayISO ?? farmToday()) : null;
  const productiveLifeDays = lifeDays !== null && lifeDays >= 0 ? lifeDays : null;

  let lastClosed: CalvingRecord | null = null;
  for (const record of records) {
    if (!record.closed_at || !record.conception_date || !record.calving_date) continue;
    if (!lastClosed || record.calving_date > (lastClosed.calving_date as string)) lastClosed = record;
  }
  const openDays = lastClosed ? daysBetween(lastClosed.calving_date, lastClosed.conception_date) : null;
  const lastClosedOpenDays = openDays !== null && openDays >= 0 ? openDays : null;

  return {
    parity: calvings.length,
    iciIntervals,
    iciDaysAvg,
    firstCalvingDate,
    firstCalvingAgeMonths,
    productiveLifeDays,
    lastClosedOpenDays,
  };
}
