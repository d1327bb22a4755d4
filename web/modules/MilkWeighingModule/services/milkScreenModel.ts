// The milk screen's small rules, apart from React: the card's figures, the production alerts,
// the chart's bars, a new lactation's start date and the female search's filter.
import { addDays, daysBetween, farmToday } from '@/platform/bridge/dates';
import type { ActiveLactation, MilkAnimalDashboardRow, MilkDailyTotal, MilkHerdSummary } from './milkTypes';

export const MAX_LACTATION_MONTHS = 36;
export const DAYS_PER_LACTATION_MONTH = 30;

export interface HerdCardFigure {
  label: string;
  value: string;
}

/** The five figures of the header card; averages divide by at least one animal. */
export function herdCardFigures(summary: MilkHerdSummary): HerdCardFigure[] {
  const n = Math.max(summary.cows_in_lactation, 1);
  const liters = (value: number) => `${value.toFixed(1)} L`;
  return [
    { label: 'Prom. Diario/Animal', value: liters(summary.total_week / 7 / n) },
    { label: 'Prom. Semanal/Animal', value: liters(summary.total_week / n) },
    { label: 'Prom. Mensual/Animal', value: liters(summary.total_month / n) },
    { label: 'En Lactancia', value: String(Math.round(summary.cows_in_lactation)) },
    { label: 'DEL Prom.', value: summary.avg_del > 0 ? `${Math.round(summary.avg_del)}d` : '-' },
  ];
}

/** The animals whose production falls while they still give milk. */
export function fallingAnimals(rows: MilkAnimalDashboardRow[]): MilkAnimalDashboardRow[] {
  return rows.filter((row) => row.trend === 'down' && row.avg_7d > 0);
}

/** "1 animal con caída de producción", "3 animales con caída de producción". */
export function fallingAlertText(count: number): string {
  return `${count} animal${count > 1 ? 'es' : ''} con caída de producción`;
}

export interface ChartBar {
  date: string;
  total: number;
  heightPercent: number;
}

/** Bars oldest on the left; heights against the largest total (at least 1), never below 2 %. */
export function chartBars(totals: MilkDailyTotal[]): ChartBar[] {
  const largest = Math.max(1, ...totals.map((t) => t.total_liters));
  return [...totals].reverse().map((t) => ({
    date: t.date,
    total: t.total_liters,
    heightPercent: Math.max(2, (t.total_liters / largest) * 100),
  }));
}

/** The months field kept within 0 to 36; anything unreadable is 0. */
export function clampLactationMonths(value: number): number {
  if (!Number.isFinite(value) || value < 0) return 0;
  return Math.min(value, MAX_LACTATION_MONTHS);
}

/** Whether a months value is on the field's half-month step. */
export function isHalfMonthStep(value: number): boolean {
  return Number.isFinite(value) && Number.isInteger(value * 2);
}

/** The calendar date n days before a yyyy-mm-dd date. */
export function localDaysBefore(date: string, days: number): string {
  return addDays(date, -days);
}

/** A new lactation's calving date: today less months × 30 days, to the nearest whole day. */
export function lactationStartDate(months: number, today: string = farmToday()): string {
  return localDaysBefore(today, Math.round(months * DAYS_PER_LACTATION_MONTH));
}

/** Whole days in milk from a calving date to the farm's today (calendar days), never negative. */
export function daysSinceCalving(calvingDate: string, today: string = farmToday()): number {
  const days = daysBetween(calvingDate, today);
  return Number.isFinite(days) && days > 0 ? days : 0;
}

export interface FemaleCandidate {
  animal_id: string;
  code: string;
  display_name?: string | null;
  animal_type?: string | null;
  sex?: string | null;
}

/** The search results a lactation may be opened for: females, and animals of unknown sex on record. */
export function femaleCandidates<T extends FemaleCandidate>(animals: T[]): T[] {
  return animals.filter((a) => !a.sex || a.sex === 'hembra');
}

/** Whether a typed search text starts a search: empty, or two characters or more. */
export function searchesFor(text: string): boolean {
  return text.length === 0 || text.length >= 2;
}

/** yyyy-mm-dd as dd/mm/yyyy; other texts unchanged, empty as "". */
export function displayDate(date: string | null | undefined): string {
  if (!date) return '';
  const parts = date.slice(0, 10).split('-');
  return parts.length === 3 ? `${parts[2]}/${parts[1]}/${parts[0]}` : date;
}

/** Litres with one decimal, "-" when missing. */
export function litersText(value: number | null | undefined): string {
  return value === null || value === undefined || !Number.isFinite(value) ? '-' : value.toFixed(1);
}

/**
 * Why a female cannot begin a new lactation, in the database's own words, or null when she can:
 * she is in lactation already (a second one counted her twice on the control sheet).
 */
export function openLactationRefusal(
  animalId: string | undefined,
  actives: readonly Pick<ActiveLactation, 'animal_id' | 'calving_date'>[],
): string | null {
  const open = actives.find((a) => a.animal_id === animalId);
  return open
    ? `Esta hembra ya está en lactación desde el ${displayDate(open.calving_date)}. Registra su secado antes de abrir otra.`
    : null;
}
