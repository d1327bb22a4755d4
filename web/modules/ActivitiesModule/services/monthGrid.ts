// The month as six weeks of seven local days, Monday first.
import { toEntryDate } from './calendarRules';

export interface GridCell {
  date: Date;
  /** yyyy-mm-dd */
  key: string;
  inMonth: boolean;
}

export const GRID_CELLS = 42;

/** The 42 days shown for a month (0-based month index of `shown`). */
export function buildMonthGrid(year: number, monthIndex: number): GridCell[] {
  const daysInMonth = new Date(year, monthIndex + 1, 0).getDate();
  const lead = (new Date(year, monthIndex, 1).getDay() + 6) % 7;
  const cells: GridCell[] = [];
  // Built from day numbers, never by adding hours, so a daylight-saving change cannot skip a day.
  for (let i = 0; i < GRID_CELLS; i++) {
    const date = new Date(year, monthIndex, 1 - lead + i);
    const dayOfMonth = i - lead + 1;
    cells.push({ date, key: toEntryDate(date), inMonth: dayOfMonth >= 1 && dayOfMonth <= daysInMonth });
  }
  return cells;
}

export const MONTH_NAMES = [
  'ENERO',
  'FEBRERO',
  'MARZO',
  'ABRIL',
  'MAYO',
  'JUNIO',
  'JULIO',
  'AGOSTO',
  'SEPTIEMBRE',
  'OCTUBRE',
  'NOVIEMBRE',
  'DICIEMBRE',
] as const;

export const WEEKDAY_HEADERS = ['LUN', 'MAR', 'MIÉ', 'JUE', 'VIE', 'SÁB', 'DOM'] as const;
