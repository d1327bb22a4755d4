// What the screen derives from the document: a pasture's status and badge, day counts, the
// summary line and a lot's colour. Dates are dd/mm/yyyy read as local calendar days.
import {
  daysBetween as calendarDaysBetween,
  farmToday,
  farmTodayDate,
  parseDate,
  startOfDay,
  toDisplayDate,
} from '@/platform/bridge';
import type { Potrero, PotreroAssignment, PotreroRotation } from './potreroTypes';

const DAY_MS = 86_400_000;

/** Local midnight of a dd/mm/yyyy day; an empty date is the instant 0. */
const dayTime = (date: string): number => (date ? parseDate(date).getTime() : 0);

/** The farm's today as dd/mm/yyyy. */
export const todayDisplay = (now: Date = new Date()): string => toDisplayDate(farmToday(now));

/** Whole calendar days between two days, whichever comes first; an empty date is the instant 0. */
export function daysBetween(a: string, b: string): number {
  const days = a && b ? calendarDaysBetween(a, b) : Number.NaN;
  return Number.isNaN(days) ? Math.ceil(Math.abs(dayTime(b) - dayTime(a)) / DAY_MS) : Math.abs(days);
}

/** Whole days from the farm's today to the planned day, negative when it has passed. */
export function daysUntil(day: string, now: Date = new Date()): number {
  return Math.ceil((startOfDay(parseDate(day)).getTime() - farmTodayDate(now).getTime()) / DAY_MS);
}

export function isRotationOverdue(day: string | undefined, now: Date = new Date()): boolean {
  return !!day && startOfDay(parseDate(day)).getTime() < farmTodayDate(now).getTime();
}

export function isRotationDueSoon(day: string | undefined, now: Date = new Date()): boolean {
  if (!day) return false;
  const until = daysUntil(day, now);
  return until >= 0 && until <= 3;
}

export type PotreroStatus = 'libre' | 'vencido' | 'alerta' | 'ocupado';

export const assignmentOf = (potreroId: string, asignaciones: PotreroAssignment[]) =>
  asignaciones.find((a) => a.potreroId === potreroId);

export function getPotreroStatus(
  potrero: Potrero,
  asignaciones: PotreroAssignment[],
  now: Date = new Date(),
): { color: string; status: PotreroStatus } {
  const assignment = assignmentOf(potrero.id, asignaciones);
  if (!assignment) return { status: 'libre', color: '#22c55e' };
  if (isRotationOverdue(assignment.fechaRotacionProgramada, now))
    return { status: 'vencido', color: '#ef4444' };
  if (isRotationDueSoon(assignment.fechaRotacionProgramada, now))
    return { status: 'alerta', color: '#eab308' };
  return { status: 'ocupado', color: '#3b82f6' };
}

export interface PotreroBadge {
  days?: number;
  label: string;
  color: string;
  bg: string;
}

export function getPotreroBadge(
  potrero: Potrero,
  asignaciones: PotreroAssignment[],
  historial: PotreroRotation[],
  now: Date = new Date(),
): PotreroBadge {
  const today = todayDisplay(now);
  const assignment = assignmentOf(potrero.id, asignaciones);
  if (assignment) {
    if (!assignment.fechaEntrada) return { label: '—', color: '#94a3b8', bg: 'rgba(148,163,184,0.15)' };
    const days = daysBetween(assignment.fechaEntrada, today);
    const label = `${days}d aquí`;
    if (days > 30) return { days, label, color: '#fca5a5', bg: 'rgba(239,68,68,0.18)' };
    if (days > 14) return { days, label, color: '#fcd34d', bg: 'rgba(234,179,8,0.18)' };
    return { days, label, color: '#86efac', bg: 'rgba(34,197,94,0.18)' };
  }
  let latest: PotreroRotation | undefined;
  for (const entry of historial) {
    if (entry.potreroOrigenId !== potrero.id) continue;
    if (!latest || dayTime(entry.fecha) > dayTime(latest.fecha)) latest = entry;
  }
  if (!latest) return { label: 'Libre', color: '#86efac', bg: 'rgba(34,197,94,0.15)' };
  const days = daysBetween(latest.fecha, today);
  const label = `${days}d libre`;
  if (days < 7) return { days, label, color: '#cbd5e1', bg: 'rgba(148,163,184,0.18)' };
  return { days, label, color: '#86efac', bg: 'rgba(34,197,94,0.18)' };
}

export interface PotrerosSummary {
  total: number;
  ocupados: number;
  libres: number;
  nextRotation?: { lote: string; potreroNombre: string; daysUntil: number };
}

export function summarizePotreros(
  potreros: Potrero[],
  asignaciones: PotreroAssignment[],
  now: Date = new Date(),
): PotrerosSummary {
  const byId = new Map(potreros.map((p) => [p.id, p]));
  const ocupados = asignaciones.filter((a) => byId.has(a.potreroId)).length;
  let nextRotation: PotrerosSummary['nextRotation'];
  for (const a of asignaciones) {
    const potrero = byId.get(a.potreroId);
    if (!a.fechaRotacionProgramada || !potrero) continue;
    const until = daysUntil(a.fechaRotacionProgramada, now);
    if (!nextRotation || until < nextRotation.daysUntil) {
      nextRotation = { lote: a.lote, potreroNombre: potrero.nombre, daysUntil: until };
    }
  }
  return { total: potreros.length, ocupados, libres: potreros.length - ocupados, nextRotation };
}

/** A lot's colour from its name: the same name always gets the same hue. */
export function getLoteColor(lote: string): string {
  if (!lote) return '#64748b';
  let h = 0;
  for (let i = 0; i < lote.length; i++) h = (Math.imul(31, h) + lote.charCodeAt(i)) | 0;
  // Taken as a double, the absolute value of -2^31 needs no wrapping.
  const hue = Math.abs(h) % 360;
  return `hsl(${hue}, 60%, 55%)`;
}
