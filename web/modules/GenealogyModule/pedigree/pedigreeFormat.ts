// Words and dates of the family tree and the animal detail panel.
import { daysBetween, farmTodayDate, localDayOf } from '@/platform/bridge/dates';

const table = (labels: Record<string, string>) => (value: string | null | undefined) =>
  value == null ? '' : (labels[value] ?? value);

export const relationLabel = table({
  father: 'Padre',
  mother: 'Madre',
  child_via_father: 'Hijo (paterno)',
  child_via_mother: 'Hijo (materno)',
  both: 'Descendencia',
});

export const weaningStatusLabel = table({
  pending: 'Pendiente',
  due: 'Por revisar',
  overdue: 'Vencido',
  completed: 'Destetado',
  cancelled: 'Cancelado',
  ineligible: 'No aplica',
});

export const reproductionStatusLabel = table({
  postparto: 'Postparto',
  apta_servicio: 'Apta',
  en_celo: 'En celo',
  servida: 'Servida',
  chequeo_pendiente: 'Chequeo pendiente',
  prenada: 'Prenada',
  abierta: 'Abierta',
  cerrada: 'Cerrada',
});

export const pregnancyStatusLabel = table({
  open: 'Abierta',
  suspected: 'Sospecha',
  confirmed: 'Confirmada',
  loss: 'Perdida',
  unknown: 'Sin chequeo',
});

export function sexLabelOf(sex: string | null | undefined): string {
  if (sex === 'macho') return 'Macho';
  if (sex === 'hembra') return 'Hembra';
  return 'Desconocido';
}

const DESCENDANT_RELATIONS = new Set(['child_via_father', 'child_via_mother', 'both']);

export function isDescendantRelation(relation: string | null | undefined): boolean {
  return DESCENDANT_RELATIONS.has(relation ?? '');
}

/** Background and text colours of a status badge. */
export function statusBadgeStyle(status: string | null | undefined): { className: string } {
  switch (status) {
    case 'activo':
      return { className: 'bg-semantic-success/20 text-semantic-success' };
    case 'vendido':
      return { className: 'bg-semantic-warning/20 text-semantic-warning' };
    case 'muerto':
      return { className: 'bg-semantic-danger/20 text-semantic-danger' };
    case 'transferido':
      return { className: 'bg-accent/20 text-accent' };
    default:
      return { className: 'bg-surface-hover text-content-muted' };
  }
}

/** yyyy-mm-dd as dd/mm/yyyy; empty as "Sin fecha"; anything else unchanged. */
export function formatPedigreeDate(text: string | null | undefined): string {
  if (!text) return 'Sin fecha';
  const parts = text.split('-');
  if (parts.length !== 3) return text;
  const [year, month, day] = parts;
  return `${day}/${month}/${year}`;
}

/** Adds months the way a calendar does: a day the month lacks rolls into the next month. */
function plusMonths(date: Date, months: number): Date {
  const moved = new Date(date.getTime());
  moved.setMonth(moved.getMonth() + months);
  return moved;
}

/** Age from a yyyy-mm-dd birth date as "{months}m {days}d", to the farm's today. */
export function formatAnimalAge(birthDate: string | null | undefined, now: Date = new Date()): string {
  const parts = (birthDate ?? '').split('-');
  if (parts.length !== 3) return 'Sin fecha';
  const [year, month, day] = parts.map((p) => (p.trim() === '' ? NaN : Number(p)));
  if (![year, month, day].every(Number.isFinite)) return 'Sin fecha';
  const birth = new Date(year, month - 1, day);
  const today = farmTodayDate(now);
  let months = (today.getFullYear() - year) * 12 + (today.getMonth() - (month - 1));
  let anchor = plusMonths(birth, months);
  if (anchor.getTime() > today.getTime()) {
    months -= 1;
    anchor = plusMonths(anchor, -1);
  }
  const days = Math.max(0, daysBetween(localDayOf(anchor), localDayOf(today)));
  return `${Math.max(0, months)}m ${days}d`;
}

/** Caption of an ancestor generation. */
export function generationCaption(depth: number): string {
  if (depth === 1) return 'Padres';
  if (depth === 2) return 'Abuelos';
  if (depth === 3) return 'Bisabuelos';
  return `Gen ${depth}`;
}
