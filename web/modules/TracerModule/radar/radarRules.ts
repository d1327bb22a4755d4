// The radar's filtering, counting, grouping and texts, over one loaded batch of feed events.
import { farmDayOf, farmTodayDate, parseDate } from '@/platform/bridge/dates';
import { animalEventLabel, type AnimalTimelineEntry } from '@/core/events/traceabilityService';
import { sourceModuleLabel } from './radarLabels';

export type DateWindow = '7d' | '30d' | '90d' | 'all';

export interface RadarFilters {
  feedQuery: string;
  filterType: string;
  filterModule: string;
  filterStatus: string;
  filterSpecies: string;
  dateWindow: DateWindow;
}

export const INITIAL_RADAR_FILTERS: RadarFilters = {
  feedQuery: '',
  filterType: 'all',
  filterModule: 'all',
  filterStatus: 'all',
  filterSpecies: 'all',
  dateWindow: '30d',
};

export const SENSITIVE_EVENT_TYPES: ReadonlySet<string> = new Set(['death', 'treatment_start', 'ceba_exit']);

const WINDOW_DAYS: Record<Exclude<DateWindow, 'all'>, number> = { '7d': 7, '30d': 30, '90d': 90 };
const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

export const normalizeFeedQuery = (text: string | null | undefined) => (text ?? '').trim().toLowerCase();

export function speciesLabel(animalType: string | null | undefined): string {
  if (!animalType) return 'Sin tipo';
  if (animalType === 'vacuno') return 'Vacuno';
  if (animalType === 'bufalo') return 'Búfalo';
  return animalType;
}

/** A date-only text as local midnight (never UTC midnight); a text with a time by its farm day. */
function readDate(text: string): Date | null {
  const only = DATE_ONLY.exec(text);
  if (only) return new Date(Number(only[1]), Number(only[2]) - 1, Number(only[3]));
  const day = farmDayOf(text);
  return day ? parseDate(day) : null;
}

// Whole calendar days, so a day of 23 or 25 hours still counts as one.
const calendarDay = (date: Date) =>
  Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / 86_400_000;

/** Whether the date lies within the window: today and the days before it; the future always. */
export function isWithinDateWindow(
  date: string | null | undefined,
  window: DateWindow,
  now = new Date(),
): boolean {
  if (window === 'all') return true;
  const read = date ? readDate(date) : null;
  if (!read) return false;
  return calendarDay(farmTodayDate(now)) - calendarDay(read) <= WINDOW_DAYS[window];
}

export function formatEventDate(date: string | null | undefined): string {
  if (!date) return '—';
  const read = readDate(date);
  if (!read) return date;
  return read.toLocaleDateString('es-VE', { day: '2-digit', month: 'short', year: 'numeric' });
}

/** "Hoy", "Ayer", or the long local date of a yyyy-mm-dd day. */
export function dayGroupLabel(day: string, now = new Date()): string {
  const read = readDate(day);
  if (!read) return day;
  const days = calendarDay(farmTodayDate(now)) - calendarDay(read);
  if (days === 0) return 'Hoy';
  if (days === 1) return 'Ayer';
  return read.toLocaleDateString('es-VE', {
    weekday: 'long',
    day: '2-digit',
    month: 'short',
    year: 'numeric',
  });
}

const present = (value: unknown) => value !== undefined && value !== null && value !== '' && value !== 0;

/** The payload's facts worth reading on a card, by event type. */
export function describeEventDetail(
  entry: Pick<AnimalTimelineEntry, 'event_type' | 'payload' | 'notes'>,
): string {
  const p = entry.payload ?? {};
  const parts: string[] = [];
  const add = (value: unknown, shown: (v: string) => string = (v) => v) => {
    if (present(value)) parts.push(shown(String(value)));
  };
  switch (entry.event_type) {
    case 'birth':
      add(p.weight, (v) => `${v} kg`);
      add(p.condition);
      add(p.mother_id, (v) => `Madre: ${v}`);
      break;
    case 'heat':
      add(p.open_days, (v) => `${v} dias abiertos`);
      add(p.next_heat_due_date, (v) => `Proximo: ${v}`);
      break;
    case 'service':
      add(p.service_mode);
      add(p.sire_label);
      add(p.open_days, (v) => `${v} dias abiertos`);
      break;
    case 'pregnancy_check':
    case 'pregnancy_confirmed':
      add(p.pregnancy_check_method);
      add(p.pregnancy_check_result);
      add(p.pregnancy_status);
      break;
    case 'pregnancy_loss':
      add(p.pregnancy_status);
      add(p.open_days, (v) => `${v} dias abiertos`);
      break;
    case 'weaning':
      add(p.weaning_status);
      add(p.days_since_birth, (v) => `${v} días`);
      break;
    case 'weighing':
      add(p.weight, (v) => `${v} kg`);
      add(p.body_condition, (v) => `CC ${v}/5`);
      break;
    case 'treatment_start':
    case 'treatment_end':
      add(p.diagnostico);
      if (Array.isArray(p.medicamentos)) add(p.medicamentos.join(', '));
      add(p.duracion_dias, (v) => `${v} días`);
      break;
    case 'sale':
      add(p.buyer);
      add(p.price, (v) => `Precio: ${v}`);
      break;
    case 'death':
      add(p.cause, (v) => `Causa: ${v}`);
      break;
    case 'potrero_change':
      if (present(p.from_lote) || present(p.to_lote))
        parts.push(
          `${present(p.from_lote) ? String(p.from_lote) : '—'} → ${present(p.to_lote) ? String(p.to_lote) : '—'}`,
        );
      break;
    case 'ceba_entry':
    case 'ceba_exit':
      add(p.entry_weight, (v) => `Entrada: ${v} kg`);
      add(p.exit_weight, (v) => `Salida: ${v} kg`);
      add(p.category);
      break;
  }
  if (parts.length > 0) return parts.join(' · ');
  return entry.notes ? entry.notes : 'Sin detalle adicional';
}

const statusOf = (entry: Pick<AnimalTimelineEntry, 'current_status'>) =>
  entry.current_status || 'desconocido';

function searchText(entry: AnimalTimelineEntry): string {
  return [
    entry.animal_name,
    entry.animal_code,
    animalEventLabel(entry.event_type),
    sourceModuleLabel(entry.source_module),
    speciesLabel(entry.animal_type),
    describeEventDetail(entry),
    entry.notes,
  ]
    .map((part) => part ?? '')
    .join(' ')
    .toLowerCase();
}

/** The events that pass every filter, in the batch's order. */
export function filterRadarEvents(
  events: readonly AnimalTimelineEntry[],
  filters: RadarFilters,
  now = new Date(),
): AnimalTimelineEntry[] {
  const query = normalizeFeedQuery(filters.feedQuery);
  return events.filter(
    (e) =>
      (filters.filterType === 'all' || e.event_type === filters.filterType) &&
      (filters.filterModule === 'all' || e.source_module === filters.filterModule) &&
      (filters.filterStatus === 'all' || statusOf(e) === filters.filterStatus) &&
      (filters.filterSpecies === 'all' || e.animal_type === filters.filterSpecies) &&
      isWithinDateWindow(e.occurred_at, filters.dateWindow, now) &&
      (query === '' || searchText(e).includes(query)),
  );
}

export interface RadarSummary {
  totalEvents: number;
  uniqueAnimals: number;
  criticalEvents: number;
  recentEvents: number;
  activeAnimals: number;
}

export function radarSummary(events: readonly AnimalTimelineEntry[], now = new Date()): RadarSummary {
  return {
    totalEvents: events.length,
    uniqueAnimals: new Set(events.map((e) => e.animal_id)).size,
    criticalEvents: events.filter((e) => SENSITIVE_EVENT_TYPES.has(e.event_type)).length,
    recentEvents: events.filter((e) => isWithinDateWindow(e.occurred_at, '7d', now)).length,
    activeAnimals: new Set(events.filter((e) => e.current_status === 'activo').map((e) => e.animal_id)).size,
  };
}

export interface RadarOptions {
  types: string[];
  modules: string[];
  statuses: string[];
}

/** The choices of the selects: what the whole batch holds, in order of first appearance. */
export function radarOptions(events: readonly AnimalTimelineEntry[]): RadarOptions {
  const distinct = (values: string[]) => [...new Set(values)];
  return {
    types: distinct(events.map((e) => e.event_type)),
    modules: distinct(events.map((e) => e.source_module)),
    statuses: distinct(events.map(statusOf)),
  };
}

export const hasActiveFilters = (filters: RadarFilters) =>
  filters.feedQuery !== '' ||
  filters.filterType !== 'all' ||
  filters.filterModule !== 'all' ||
  filters.filterStatus !== 'all' ||
  filters.filterSpecies !== 'all' ||
  filters.dateWindow !== '30d';

export interface EventDayGroup {
  key: string;
  label: string;
  events: AnimalTimelineEntry[];
}

/** Events by their day, the groups in order of their first event, the events in batch order. */
export function groupEventsByDay(events: readonly AnimalTimelineEntry[], now = new Date()): EventDayGroup[] {
  const groups = new Map<string, EventDayGroup>();
  for (const event of events) {
    const key = (event.occurred_at ?? '').split('T')[0];
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { key, label: dayGroupLabel(key, now), events: [] }));
    group.events.push(event);
  }
  return [...groups.values()];
}
