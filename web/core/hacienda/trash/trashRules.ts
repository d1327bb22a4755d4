import { farmZoneOption } from '@/platform/bridge/dates';
import type { HaciendaDeletePreview } from '../haciendaTypes';

/** The typed confirmation: the text, trimmed at both ends, must be the farm's name exactly. */
export function matchesTypedName(typed: string, nombre: string): boolean {
  return typed.trim() === nombre;
}

/** A preview's entries, largest count first; ties keep the order the server listed them in. */
export function previewEntries(preview: HaciendaDeletePreview | null | undefined): [string, number][] {
  // Array sort is stable, so equal counts stay in the server's order.
  return Object.entries(preview ?? {}).sort((a, b) => b[1] - a[1]);
}

export function previewTotal(preview: HaciendaDeletePreview | null | undefined): number {
  return Object.values(preview ?? {}).reduce((sum, n) => sum + n, 0);
}

export function labelOf(labels: Readonly<Record<string, string>>, table: string): string {
  return Object.hasOwn(labels, table) ? labels[table] : table;
}

/** Digit grouping of the user's locale. */
export function formatCount(n: number): string {
  return n.toLocaleString();
}

export interface DaysBadge {
  text: string;
  tone: 'danger' | 'warning';
}

export function daysRemainingBadge(days: number): DaysBadge {
  const text = days <= 0 ? 'Expira hoy' : days === 1 ? '1 día restante' : `${days} días restantes`;
  return { text, tone: days <= 7 ? 'danger' : 'warning' };
}

/** "15 dic 2026 · 09:05": the deletion time in the es-VE locale, on the farm's clock. */
export function formatDeletedAt(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return iso;
  const zone = farmZoneOption();
  const day = d.toLocaleDateString('es-VE', { day: 'numeric', month: 'short', year: 'numeric', ...zone });
  const time = d.toLocaleTimeString('es-VE', { hour: '2-digit', minute: '2-digit', hour12: false, ...zone });
  return `${day} · ${time}`;
}

export interface PreviewState {
  preview?: HaciendaDeletePreview;
  loading: boolean;
  error: string | null;
}

/** The count line of a farm in the management list. */
export function countLine(state: PreviewState | undefined): string {
  if (state?.loading && !state.preview) return 'Contando datos...';
  if (state?.error) return state.error;
  if (!state?.preview) return '—';
  const total = previewTotal(state.preview);
  return total === 0 ? 'Sin datos' : `${formatCount(total)} filas de datos`;
}
