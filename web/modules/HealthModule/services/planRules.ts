import { farmTodayDate, parseDate } from '@/platform/bridge/dates';
import type { PlanTreatment } from './planTypes';

const DAY_MS = 86_400_000;

export const PLAN_STATUS_FILTERS = ['Todo', 'Próx. 7d', 'Pendientes', 'Vencidos', 'Aplicados'] as const;
export type PlanStatusFilter = (typeof PLAN_STATUS_FILTERS)[number];

export interface PlanFilters {
  filterLote: string;
  filterTipo: string;
  filterStatus: PlanStatusFilter;
  /** yyyy-mm-dd or empty. */
  dateFrom: string;
  dateTo: string;
}

export const INITIAL_PLAN_FILTERS: PlanFilters = {
  filterLote: 'Todo',
  filterTipo: 'Todo',
  filterStatus: 'Todo',
  dateFrom: '',
  dateTo: '',
};

export interface PlanStatus {
  label: 'Aplicado' | 'Vencido' | 'Proximo' | 'Pendiente';
  key: 'Aplicados' | 'Vencidos' | 'Proximos' | 'Pendientes';
}

export type UrgencyLevel = 'success' | 'danger' | 'warning-glow' | 'warning' | 'accent' | 'neutral';

/** Whole days from the farm's today to the entry's next date, rounded up. */
export function daysUntilNext(entry: PlanTreatment, now: Date = new Date()): number {
  return Math.ceil((parseDate(entry.fecha_proxima).getTime() - farmTodayDate(now).getTime()) / DAY_MS);
}

export function getPlanStatus(entry: PlanTreatment, now: Date = new Date()): PlanStatus {
  if (entry.validacion) return { label: 'Aplicado', key: 'Aplicados' };
  const days = daysUntilNext(entry, now);
  if (days < 0) return { label: 'Vencido', key: 'Vencidos' };
  if (days <= 7) return { label: 'Proximo', key: 'Proximos' };
  return { label: 'Pendiente', key: 'Pendientes' };
}

export function planUrgencyLevel(entry: PlanTreatment, now: Date = new Date()): UrgencyLevel {
  if (entry.validacion) return 'success';
  const days = daysUntilNext(entry, now);
  if (days < 0) return 'danger';
  if (days === 0) return 'warning-glow';
  if (days <= 3) return 'warning';
  if (days <= 7) return 'accent';
  return 'neutral';
}

const INTERVAL_WORDS: Record<number, string> = {
  365: '1 vez al año',
  180: 'cada 6 meses',
  270: 'cada 9 meses',
  240: 'cada 8 meses',
  120: 'cada 4 meses',
  90: 'cada 3 meses',
  60: 'cada 2 meses',
  30: 'mensual',
};

export function reapplyIntervalText(days: number): string {
  return INTERVAL_WORDS[days] ?? `cada ${days} días`;
}

export const REAPPLY_DAY_OPTIONS: readonly { days: number; label: string }[] = [
  { days: 10, label: '10 Días' },
  { days: 15, label: '15 Días' },
  { days: 30, label: '30 Días (1 mes)' },
  { days: 45, label: '45 Días' },
  { days: 60, label: '60 Días (2 meses)' },
  { days: 75, label: '75 Días' },
  { days: 90, label: '90 Días (3 meses)' },
  { days: 120, label: '120 Días (4 meses)' },
  { days: 150, label: '150 Días (5 meses)' },
  { days: 180, label: '180 Días (6 meses)' },
  { days: 240, label: '240 Días (8 meses)' },
  { days: 270, label: '270 Días (9 meses)' },
  { days: 365, label: '365 Días (1 año)' },
];

export const VACCINE_MONTH_OPTIONS: readonly number[] = [3, 6, 9, 12];

export const CUSTOM_OPTION = 'Personalizado...';
export const MAX_CUSTOM_INTERVAL = 730;

export function reapplyOptionLabel(days: number): string {
  return REAPPLY_DAY_OPTIONS.find((o) => o.days === days)?.label ?? `${days} Días`;
}

/** The interval choices of a type, in days with their labels. */
export function intervalChoices(tipo: string): { days: number; label: string }[] {
  if (tipo === 'Vacuna') {
    return VACCINE_MONTH_OPTIONS.map((months) => ({
      days: months * 30,
      label: `${months} Meses (${months * 30} días)`,
    }));
  }
  return [...REAPPLY_DAY_OPTIONS];
}

export const defaultInterval = (tipo: string): number => (tipo === 'Vacuna' ? 90 : 45);

const pad2 = (n: number) => String(n).padStart(2, '0');

/** The application date (yyyy-mm-dd or dd/mm/yyyy) plus whole calendar days, as dd/mm/yyyy. */
export function nextPlanDate(applied: string, days: number): string {
  const [y, m, d] = applied.includes('/')
    ? applied.split('/').reverse().map(Number)
    : applied.split('-').map(Number);
  // UTC arithmetic keeps clock changes out of a count of calendar days.
  const next = new Date(Date.UTC(y, m - 1, d + days));
  return `${pad2(next.getUTCDate())}/${pad2(next.getUTCMonth() + 1)}/${next.getUTCFullYear()}`;
}

/** Earliest next date first; entries without one (the epoch) first of all; ties keep their order. */
export function sortPlan(list: readonly PlanTreatment[]): PlanTreatment[] {
  return list
    .map((entry, index) => ({ entry, index, at: parseDate(entry.fecha_proxima).getTime() }))
    .sort((a, b) => a.at - b.at || a.index - b.index)
    .map((item) => item.entry);
}

export function filterPlanTreatments(
  list: readonly PlanTreatment[],
  filters: PlanFilters,
  now: Date = new Date(),
): PlanTreatment[] {
  const today = farmTodayDate(now).getTime();
  const inAWeek = new Date(farmTodayDate(now));
  inAWeek.setDate(inAWeek.getDate() + 7);
  const from = filters.dateFrom ? parseDate(filters.dateFrom).getTime() : null;
  const to = filters.dateTo ? parseDate(filters.dateTo).getTime() : null;
  return list.filter((entry) => {
    if (filters.filterLote !== 'Todo' && entry.lote !== filters.filterLote) return false;
    if (filters.filterTipo !== 'Todo' && entry.tipo !== filters.filterTipo) return false;
    const next = parseDate(entry.fecha_proxima).getTime();
    switch (filters.filterStatus) {
      case 'Pendientes':
        if (entry.validacion) return false;
        break;
      case 'Aplicados':
        if (!entry.validacion) return false;
        break;
      case 'Próx. 7d':
        if (entry.validacion || next < today || next > inAWeek.getTime()) return false;
        break;
      case 'Vencidos':
        if (entry.validacion || next >= today) return false;
        break;
      default:
        break;
    }
    if (from !== null && next < from) return false;
    if (to !== null && next > to) return false;
    return true;
  });
}

export interface PlanHeaderStats {
  total: number;
  pending: number;
  overdue: number;
}

export function planHeaderStats(list: readonly PlanTreatment[], now: Date = new Date()): PlanHeaderStats {
  const today = farmTodayDate(now).getTime();
  let pending = 0;
  let overdue = 0;
  for (const entry of list) {
    if (entry.validacion) continue;
    pending += 1;
    if (parseDate(entry.fecha_proxima).getTime() < today) overdue += 1;
  }
  return { total: list.length, pending, overdue };
}

/** Lot names of the farm and of the entries, without repeats or blanks, in code-point order. */
export function mergeLotNames(farmLots: readonly string[], named: readonly string[]): string[] {
  const names = new Set<string>();
  for (const name of [...farmLots, ...named]) if (name) names.add(name);
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

export const HEALTH_NAV_HINT_KEY = 'health-nav-hint';
const HINT_MAX_AGE_MS = 60_000;

/**
 * The status filter the home dashboard asked for, if its hint is fresh. The hint is removed first,
 * so it is used at most once even when stale or unreadable.
 */
export function consumeNavHint(
  storage: Storage | undefined,
  now: number = Date.now(),
): PlanStatusFilter | null {
  try {
    if (!storage) return null;
    const raw = storage.getItem(HEALTH_NAV_HINT_KEY);
    if (raw === null) return null;
    storage.removeItem(HEALTH_NAV_HINT_KEY);
    const hint = JSON.parse(raw) as { setAt?: unknown; filterStatus?: unknown };
    if (typeof hint.setAt !== 'number' || now - hint.setAt > HINT_MAX_AGE_MS) return null;
    const status = hint.filterStatus;
    return typeof status === 'string' && (PLAN_STATUS_FILTERS as readonly string[]).includes(status)
      ? (status as PlanStatusFilter)
      : null;
  } catch {
    return null;
  }
}
