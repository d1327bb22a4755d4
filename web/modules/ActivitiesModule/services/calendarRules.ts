// The calendar's pure rules: task status, origin and colour, a note's tilt, defaults of new
// entries and tasks, and the date forms of both tables.
import type {
  Activity,
  ActivityProgress,
  ActivityTask,
  CalendarEntry,
  EntryColor,
  EntryFormat,
  EntryOrigin,
  EntryStatus,
  TaskPriority,
} from './calendarTypes';

const pad2 = (n: number) => String(n).padStart(2, '0');

/** The status a task list earns: none or nothing done is pending, all done is completed. */
export function statusFromTasks(tasks: readonly ActivityTask[]): 'pending' | 'in_progress' | 'completed' {
  if (tasks.length === 0) return 'pending';
  const done = tasks.filter((t) => t.completed).length;
  if (done === tasks.length) return 'completed';
  return done > 0 ? 'in_progress' : 'pending';
}

const ORIGIN_COLORS: Record<EntryOrigin, EntryColor> = {
  manual: 'yellow',
  weaning: 'green',
  reproduction: 'pink',
  health: 'red',
  milk: 'blue',
  system: 'gray',
};

export function colorForOrigin(origin: EntryOrigin): EntryColor {
  return ORIGIN_COLORS[origin] ?? 'yellow';
}

/** Generated tasks say where they came from; weaning wins over reproduction. */
export function originFromTasks(tasks: readonly ActivityTask[] | null | undefined): EntryOrigin {
  const list = Array.isArray(tasks) ? tasks : [];
  if (list.some((t) => t?.kind === 'weaning_review')) return 'weaning';
  if (list.some((t) => t?.kind === 'reproduction_follow_up')) return 'reproduction';
  return 'manual';
}

/** A note's tilt in whole degrees from -6 to 6, fixed by its id so it never jumps. */
export function noteTilt(id: string): number {
  let hash = 0;
  for (let i = 0; i < id.length; i++) hash = (Math.imul(hash, 31) + id.charCodeAt(i)) | 0;
  return (Math.abs(hash) % 13) - 6;
}

export function activityProgress(activity: Pick<Activity, 'tasks'>): ActivityProgress {
  const tasks = Array.isArray(activity.tasks) ? activity.tasks : [];
  const completed = tasks.filter((t) => t?.completed).length;
  const total = tasks.length;
  return { completed, total, percentage: total === 0 ? 0 : Math.round((completed / total) * 100) };
}

/** A random version-4 UUID, from the platform when it offers one. */
export function newUuid(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return fallbackUuid();
}

export function fallbackUuid(random: () => number = Math.random): string {
  return 'xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx'.replace(/[xy]/g, (c) => {
    const r = Math.floor(random() * 16);
    return (c === 'x' ? r : (r & 0x3) | 0x8).toString(16);
  });
}

export function newActivityTask(description: string, priority: TaskPriority = 'medium'): ActivityTask {
  return { id: crypto.randomUUID(), description, completed: false, priority };
}

export interface NewEntryOptions {
  content?: string;
  color?: EntryColor;
  origin?: EntryOrigin;
  relatedModule?: string | null;
  relatedEntityId?: string | null;
}

/** The fields of a new entry; the service adds the id, owner and time stamps. */
export function newEntryDefaults(
  entryDate: string,
  format: EntryFormat,
  title: string,
  options: NewEntryOptions = {},
): CalendarEntry {
  const origin = options.origin ?? 'manual';
  return {
    entry_date: entryDate,
    format,
    title,
    content: options.content ?? '',
    origin,
    color: options.color ?? colorForOrigin(origin),
    related_module: options.relatedModule ?? null,
    related_entity_id: options.relatedEntityId ?? null,
    tasks: [],
    event_time: null,
    duration_minutes: null,
    pinned: false,
    rotation: 0,
    status: 'pending',
    locked: false,
    archived_at: null,
    deleted_at: null,
  };
}

/** yyyy-mm-dd of the local day. */
export function toEntryDate(date: Date): string {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** dd/mm/yyyy of the local day, the form work days are stored in. */
export function toActivityDate(date: Date): string {
  return `${pad2(date.getDate())}/${pad2(date.getMonth() + 1)}/${date.getFullYear()}`;
}

/** yyyy-mm-dd to dd/mm/yyyy, the parts reordered as written. */
export function entryDateToDisplay(entryDate: string): string {
  const parts = entryDate.split('-');
  if (parts.length !== 3) return entryDate;
  return `${parts[2]}/${parts[1]}/${parts[0]}`;
}

/** dd/mm/yyyy to yyyy-mm-dd, the parts reordered as written (a day not padded stays so). */
export function activityDateToEntryDate(activityDate: string): string {
  const parts = String(activityDate ?? '').split('/');
  if (parts.length !== 3) return String(activityDate ?? '');
  return `${parts[2]}-${parts[1]}-${parts[0]}`;
}

/** The first and last day of a month (1 to 12) as yyyy-mm-dd. */
export function monthWindow(year: number, month: number): { from: string; to: string } {
  const from = `${year}-${pad2(month)}-01`;
  const to = toEntryDate(new Date(year, month, 0));
  return { from, to };
}

const asText = (value: unknown) => (typeof value === 'string' ? value : '');

/** A work day as a read-only entry of its calendar day. */
export function activityToCalendarEntry(activity: Activity): CalendarEntry {
  const tasks = Array.isArray(activity.tasks) ? activity.tasks : [];
  const origin = originFromTasks(tasks);
  return {
    id: `legacy:${activity.id}`,
    hacienda_id: activity.hacienda_id ?? '',
    user_id: activity.user_id ?? '',
    entry_date: activityDateToEntryDate(activity.date),
    format: 'task',
    origin,
    related_module: null,
    related_entity_id: null,
    title: asText(activity.title),
    content: asText(activity.notes),
    tasks,
    event_time: null,
    duration_minutes: null,
    color: colorForOrigin(origin),
    pinned: false,
    rotation: 0,
    status: activity.status as EntryStatus,
    locked: true,
    created_at: activity.created_at ?? '',
    updated_at: activity.updated_at ?? '',
    archived_at: null,
    deleted_at: activity.deleted_at ?? null,
  };
}

/** "45 min", "1h 30m", "2h"; nothing for no duration. */
export function formatDuration(minutes: number | null | undefined): string {
  if (!minutes) return '';
  if (minutes < 60) return `${minutes} min`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest ? `${hours}h ${rest}m` : `${hours}h`;
}
