// What the activities report shows: the filtered work days with their task counts, the included
// calendar entries, its head, and the rows of its workbook sheets.
import type { ExportRecord } from '@/reports';
import { formatReportDate } from '@/reports';
import { entryDateToDisplay } from '../services/calendarRules';
import type { Activity, ActivityTask, CalendarEntry, EntryOrigin } from '../services/calendarTypes';

export type StatusFilter = 'all' | 'pending' | 'in_progress' | 'completed';

export interface ActivityReportRow extends Activity {
  _idx: number;
  _totalTasks: number;
  _completedTasks: number;
  _pendingTasks: number;
  [key: string]: unknown;
}

export const ACTIVITY_STATUS_LABELS: Record<string, string> = {
  pending: 'Pendiente',
  in_progress: 'En Progreso',
  completed: 'Completada',
};

export const FORMAT_LABELS: Record<string, string> = {
  note: 'Nota',
  task: 'Tarea',
  todo: 'To-do',
  event: 'Evento',
};

export const ORIGIN_REPORT_LABELS: Record<string, string> = {
  manual: 'Manual',
  weaning: 'Destete',
  reproduction: 'Reproduccion',
  health: 'Sanitario',
  milk: 'Leche',
  system: 'Sistema',
};

const own = (table: Record<string, string>, key: unknown) =>
  typeof key === 'string' && Object.hasOwn(table, key) ? table[key] : undefined;

export const statusLabel = (status: unknown) => own(ACTIVITY_STATUS_LABELS, status) ?? String(status ?? '');

/** A work day's id, or its date and title when it has none. */
export const activityRowId = (row: Activity) => row.id || `${row.date}::${row.title}`;

const taskList = (tasks: unknown): ActivityTask[] => (Array.isArray(tasks) ? (tasks as ActivityTask[]) : []);

/** dd/mm/yyyy as yyyy-mm-dd for comparing; a date not in three parts is compared as it is. */
function comparableDate(date: string): string {
  const parts = String(date ?? '').split('/');
  return parts.length === 3 ? `${parts[2]}-${parts[1]}-${parts[0]}` : String(date ?? '');
}

/** dd/mm/yyyy as yyyy-mm-dd with day and month filled to two digits, for ordering by date. */
function dayKey(date: string): string {
  const parts = String(date ?? '').split('/');
  return parts.length === 3
    ? `${parts[2]}-${parts[1].padStart(2, '0')}-${parts[0].padStart(2, '0')}`
    : String(date ?? '');
}

export interface ReportFilters {
  status: StatusFilter;
  from: string;
  to: string;
}

export function filterActivities(
  activities: Activity[],
  { status, from, to }: ReportFilters,
): ActivityReportRow[] {
  return (
    activities
      .filter((a) => status === 'all' || a.status === status)
      .filter((a) => {
        const day = comparableDate(a.date);
        return !(from && day < from) && !(to && day > to);
      })
      // Newest day first by the calendar, not by the stored text, where 31/01 comes after 15/03.
      .sort((a, b) => {
        const [x, y] = [dayKey(a.date), dayKey(b.date)];
        return x < y ? 1 : x > y ? -1 : 0;
      })
      .map((a, i) => {
        const tasks = taskList(a.tasks);
        const done = tasks.filter((t) => t?.completed).length;
        return {
          ...a,
          _idx: i + 1,
          _totalTasks: tasks.length,
          _completedTasks: done,
          _pendingTasks: tasks.length - done,
        };
      })
  );
}

export function includedEntries(
  entries: CalendarEntry[],
  options: {
    include: boolean;
    respectFilter: boolean;
    hidden: ReadonlySet<EntryOrigin>;
    from: string;
    to: string;
  },
): CalendarEntry[] {
  if (!options.include) return [];
  return entries.filter(
    (e) =>
      !(options.respectFilter && options.hidden.has(e.origin)) &&
      !(options.from && e.entry_date < options.from) &&
      !(options.to && e.entry_date > options.to),
  );
}

export interface ReportHead {
  title: string;
  subtitle: string;
  pdfBase: string;
  dataBase: string;
  oneDay: boolean;
}

export function reportHead(
  from: string,
  to: string,
  rows: number,
  entries: number,
  today: string,
): ReportHead {
  const oneDay = Boolean(from) && from === to;
  return oneDay
    ? {
        title: `INFORME DEL ${formatReportDate(from)}`,
        subtitle: `${rows} jornadas · ${entries} entradas`,
        pdfBase: `actividades-${from}`,
        dataBase: 'actividades',
        oneDay,
      }
    : {
        title: 'INFORME DE ACTIVIDADES',
        subtitle: `${rows} jornadas • ${today}`,
        pdfBase: 'actividades',
        dataBase: 'actividades',
        oneDay,
      };
}

export function periodText(from: string, to: string): string {
  if (!from && !to) return 'General';
  return `${from ? formatReportDate(from) : 'Inicio'} a ${to ? formatReportDate(to) : 'Hoy'}`;
}

export function reportTotals(rows: ActivityReportRow[]) {
  const total = rows.reduce((s, r) => s + r._totalTasks, 0);
  const completed = rows.reduce((s, r) => s + r._completedTasks, 0);
  return {
    workDays: rows.length,
    completed,
    pending: total - completed,
    inProgress: rows.filter((r) => r.status === 'in_progress').length,
  };
}

const PRIORITY_LABELS: Record<string, string> = { high: 'Alta', medium: 'Media' };

export function taskSheetRows(rows: ActivityReportRow[]): ExportRecord[] {
  return rows.flatMap((row) =>
    taskList(row.tasks).map((task) => ({
      Fecha: String(row.date ?? ''),
      Jornada: String(row.title ?? ''),
      Tarea: String(task?.description ?? ''),
      Prioridad: own(PRIORITY_LABELS, task?.priority) ?? 'Baja',
      Completada: task?.completed ? 'Si' : 'No',
      'Completada El': task?.completed_at ?? '',
      Tipo: task?.kind || 'generic',
    })),
  );
}

export function entrySheetRows(entries: CalendarEntry[]): ExportRecord[] {
  return entries.map((entry, i) => {
    const tasks = taskList(entry.tasks);
    return {
      '#': i + 1,
      Fecha: entryDateToDisplay(entry.entry_date),
      Tipo: own(FORMAT_LABELS, entry.format) ?? String(entry.format ?? ''),
      Origen: own(ORIGIN_REPORT_LABELS, entry.origin) ?? String(entry.origin ?? ''),
      Color: String(entry.color ?? ''),
      Titulo: String(entry.title ?? ''),
      Contenido: entry.content ?? '',
      Hora: entry.event_time ? entry.event_time.slice(0, 5) : '',
      'Duracion (min)': entry.duration_minutes ?? '',
      'Items Total': tasks.length,
      'Items OK': tasks.filter((t) => t?.completed).length,
      Estado: String(entry.status ?? ''),
      Fijada: entry.pinned ? 'Si' : 'No',
      Vinculo:
        entry.related_module && entry.related_entity_id
          ? `${entry.related_module}:${entry.related_entity_id}`
          : '',
    };
  });
}

export const TASK_SHEET_WIDTHS = [12, 30, 40, 10, 12, 16, 14];
export const ENTRY_SHEET_WIDTHS = [4, 12, 10, 14, 10, 30, 50, 8, 14, 11, 10, 12, 8, 24];
