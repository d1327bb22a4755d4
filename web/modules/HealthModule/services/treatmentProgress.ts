import { addDays, daysBetween, farmInstant, farmToday } from '@/platform/bridge/dates';
import type { ActiveTreatment, TreatmentApplication } from './activeTreatmentTypes';

const DAY_MS = 86_400_000;

export interface TreatmentProgress {
  percent: number;
  cardLabel: string;
  detailLabel: string;
}

/** Doses given out of scheduled, or days elapsed out of the duration when there are no doses. */
export function treatmentProgress(t: ActiveTreatment, now: Date = new Date()): TreatmentProgress {
  const elapsed = daysBetween(t.fecha_inicio, farmToday(now));
  const doses = t.aplicaciones ?? [];
  const duration = Math.max(1, t.duracion_dias);
  const day = Number.isNaN(elapsed) ? duration : Math.min(duration, Math.max(1, elapsed + 1));
  const completed = t.estado === 'completado';
  if (doses.length) {
    const total = doses.length;
    const done = completed ? total : doses.filter((a) => a.aplicado).length;
    const percent = completed ? 100 : Math.min(100, (doses.filter((a) => a.aplicado).length / total) * 100);
    return { percent, cardLabel: `${done}/${total} dosis`, detailLabel: `${done}/${total} dosis aplicadas` };
  }
  const shown = completed ? duration : day;
  const percent = completed ? 100 : Math.min(100, (day / duration) * 100);
  const label = `${shown}/${duration} dias`;
  return { percent, cardLabel: label, detailLabel: label };
}

/** The earliest dose not yet given, or null. */
export function nextPendingDose(t: ActiveTreatment): TreatmentApplication | null {
  let next: TreatmentApplication | null = null;
  for (const dose of t.aplicaciones ?? []) {
    if (dose.aplicado) continue;
    if (!next || new Date(dose.fecha).getTime() < new Date(next.fecha).getTime()) next = dose;
  }
  return next;
}

export type CardUrgency = 'overdue' | 'today' | 'soon' | 'week' | 'normal';

/** How pressing an active treatment's next dose is; other states have none. */
export function cardUrgency(t: ActiveTreatment, now: Date = new Date()): CardUrgency | null {
  if (t.estado !== 'activo') return null;
  const next = nextPendingDose(t);
  if (!next) return 'normal';
  const midnight = farmInstant(farmToday(now)).getTime();
  const at = new Date(next.fecha).getTime();
  if (at < midnight) return 'overdue';
  const days = Math.ceil((at - midnight) / DAY_MS);
  if (days === 0) return 'today';
  if (days <= 3) return 'soon';
  if (days <= 7) return 'week';
  return 'normal';
}

export interface BoardCounters {
  activos: number;
  dosisHoy: number;
  atrasados: number;
  completados: number;
}

export function boardCounters(list: readonly ActiveTreatment[], now: Date = new Date()): BoardCounters {
  const counters: BoardCounters = { activos: 0, dosisHoy: 0, atrasados: 0, completados: 0 };
  const moment = now.getTime();
  const tomorrow = farmInstant(addDays(farmToday(now), 1));
  for (const t of list) {
    if (t.estado === 'completado') counters.completados += 1;
    if (t.estado !== 'activo') continue;
    counters.activos += 1;
    for (const dose of t.aplicaciones ?? []) {
      if (dose.aplicado) continue;
      const at = new Date(dose.fecha).getTime();
      if (at < moment) counters.atrasados += 1;
      else if (at < tomorrow.getTime()) counters.dosisHoy += 1;
    }
  }
  return counters;
}

export const BOARD_STATUS_FILTERS = [
  { key: 'all', label: 'Todos' },
  { key: 'proximos7', label: 'Próx. 7d' },
  { key: 'activo', label: 'Activos' },
  { key: 'completado', label: 'Completados' },
] as const;
export type BoardStatusFilter = (typeof BOARD_STATUS_FILTERS)[number]['key'];

const WEEK_MS = 10_080 * 60_000;

export function filterBoard(
  list: readonly ActiveTreatment[],
  status: BoardStatusFilter,
  lote: string,
  now: Date = new Date(),
): ActiveTreatment[] {
  const moment = now.getTime();
  return list.filter((t) => {
    if (lote !== 'Todo' && t.lote !== lote) return false;
    switch (status) {
      case 'activo':
      case 'completado':
        return t.estado === status;
      case 'proximos7': {
        if (t.estado !== 'activo') return false;
        const next = nextPendingDose(t);
        if (!next) return false;
        const at = new Date(next.fecha).getTime();
        return at >= moment && at <= moment + WEEK_MS;
      }
      default:
        return true;
    }
  });
}

/** "Aplicado", "Atrasado" (before the moment shown) or "Pendiente". */
export function doseStatus(
  dose: TreatmentApplication,
  now: Date = new Date(),
): 'Aplicado' | 'Atrasado' | 'Pendiente' {
  if (dose.aplicado) return 'Aplicado';
  return new Date(dose.fecha).getTime() < now.getTime() ? 'Atrasado' : 'Pendiente';
}
