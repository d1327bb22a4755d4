// The pure rules of the births register: filters, order, the calf's age and the weaning label.
import { daysBetween, farmTodayDate, localDayOf, parseDate, toDisplayDate } from '@/platform/bridge/dates';
import type { BirthRecord } from '@/modules/GenealogyModule';

export const ALL = 'Todos';

export interface BirthFilters {
  species: string;
  sex: string;
  condition: string;
}

export type Tone = 'warning' | 'accent' | 'danger' | 'success' | 'muted' | 'purple';

export const TONE_TEXT: Record<Tone, string> = {
  warning: 'text-semantic-warning',
  accent: 'text-accent',
  danger: 'text-semantic-danger',
  success: 'text-semantic-success',
  muted: 'text-content-muted',
  purple: 'text-semantic-purple',
};

const WEANING_LABELS: Record<string, [string, Tone]> = {
  pending: ['Pendiente', 'warning'],
  due: ['Por revisar', 'accent'],
  overdue: ['Vencido', 'danger'],
  completed: ['Destetado', 'success'],
  cancelled: ['Cancelado', 'muted'],
  ineligible: ['No aplica', 'muted'],
};

/** The label and colour of a birth's weaning state; a missing state counts as pending. */
export function weaningLabel(status: string | null | undefined): [string, Tone] {
  return WEANING_LABELS[status ?? 'pending'] ?? ['Pendiente', 'muted'];
}

export function conditionTone(condition: string): Tone {
  return condition === 'Sano' ? 'success' : condition === 'Enfermo' ? 'warning' : 'danger';
}

const isBuffalo = (type: string) => {
  const text = (type || 'Vacuno').toLowerCase();
  return text.includes('bufalo') || text.includes('búfalo');
};

/** The births the three filters keep, newest date first (equal dates keep load order). */
export function filterBirths(births: BirthRecord[], filters: BirthFilters): BirthRecord[] {
  const kept = births.filter((birth) => {
    if (filters.species === 'Vacuno' && isBuffalo(birth.animal_type)) return false;
    if (filters.species === 'Bufalo' && !isBuffalo(birth.animal_type)) return false;
    if (filters.sex !== ALL && String(birth.sex ?? '').toLowerCase() !== filters.sex.toLowerCase())
      return false;
    if (filters.condition !== ALL && birth.condition !== filters.condition) return false;
    return true;
  });
  return kept
    .map((birth, index) => ({ birth, index, time: parseDate(birth.date).getTime() }))
    .sort((a, b) => b.time - a.time || a.index - b.index)
    .map((entry) => entry.birth);
}

/** The date moved by whole calendar months, a day past the month's end running into the next. */
function addMonths(date: Date, months: number): Date {
  return new Date(date.getFullYear(), date.getMonth() + months, date.getDate());
}

/** "{months}m {days}d" from a verified birth to the farm's today; "No confiable" otherwise. */
export function formatBirthAge(birth: BirthRecord, now: Date = new Date()): string {
  if (birth.birth_date_confidence !== 'verified') return 'No confiable';
  const parts = String(birth.date ?? '').split('/');
  if (parts.length !== 3) return 'No confiable';
  const [day, month, year] = parts.map(Number);
  const born = new Date(year, month - 1, day);
  if (!year || !month || !day || Number.isNaN(born.getTime())) return 'No confiable';
  const today = farmTodayDate(now);
  let months = (today.getFullYear() - year) * 12 + (today.getMonth() - (month - 1));
  let anchor = addMonths(born, months);
  if (anchor.getTime() > today.getTime()) {
    months -= 1;
    anchor = addMonths(born, months);
  }
  const days = Math.max(0, daysBetween(localDayOf(anchor), localDayOf(today)));
  return `${Math.max(0, months)}m ${days}d`;
}

/** The expected weaning in dd/mm/yyyy, or "No programado". */
export function expectedWeaningText(birth: BirthRecord): string {
  return birth.expected_weaning_date ? toDisplayDate(birth.expected_weaning_date) : 'No programado';
}
