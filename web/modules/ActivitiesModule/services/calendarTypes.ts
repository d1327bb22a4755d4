// The two tables of the calendar: entries a user puts on a day, and work days ("jornadas").

export type EntryFormat = 'note' | 'task' | 'todo' | 'event';
export type EntryOrigin = 'manual' | 'weaning' | 'reproduction' | 'health' | 'milk' | 'system';
export type EntryColor = 'yellow' | 'pink' | 'blue' | 'green' | 'orange' | 'red' | 'purple' | 'gray';
export type EntryStatus = 'pending' | 'in_progress' | 'completed' | 'archived';
export type ActivityStatus = 'pending' | 'in_progress' | 'completed';
export type TaskPriority = 'high' | 'medium' | 'low';

export interface ActivityTask {
  id: string;
  description: string;
  completed: boolean;
  priority: TaskPriority;
  completed_at?: string;
  /** `weaning_review` or `reproduction_follow_up` on tasks the database generates. */
  kind?: string;
  locked?: boolean;
}

export interface CalendarEntry {
  id?: string;
  user_id?: string;
  hacienda_id?: string | null;
  /** yyyy-mm-dd, a local calendar day. */
  entry_date: string;
  format: EntryFormat;
  origin: EntryOrigin;
  related_module: string | null;
  related_entity_id: string | null;
  title: string;
  content: string;
  tasks: ActivityTask[];
  /** HH:MM:SS, events only. */
  event_time: string | null;
  duration_minutes: number | null;
  color: EntryColor;
  pinned: boolean;
  rotation?: number | null;
  status: EntryStatus;
  locked: boolean;
  created_at?: string;
  updated_at?: string;
  archived_at: string | null;
  deleted_at: string | null;
}

export interface Activity {
  id?: string;
  user_id?: string;
  hacienda_id?: string | null;
  /** dd/mm/yyyy, day and month zero-padded. */
  date: string;
  title: string;
  tasks: ActivityTask[];
  notes: string | null;
  status: ActivityStatus;
  created_at?: string;
  updated_at?: string;
  deleted_at?: string | null;
}

export interface ActivityProgress {
  completed: number;
  total: number;
  percentage: number;
}

export const ENTRY_COLORS: readonly EntryColor[] = [
  'yellow',
  'pink',
  'blue',
  'green',
  'orange',
  'red',
  'purple',
  'gray',
];

export const ENTRY_COLOR_LABELS: Record<EntryColor, string> = {
  yellow: 'Amarillo',
  pink: 'Rosa',
  blue: 'Azul',
  green: 'Verde',
  orange: 'Naranja',
  red: 'Rojo',
  purple: 'Morado',
  gray: 'Gris',
};

export const CALENDAR_ORIGINS: readonly EntryOrigin[] = [
  'manual',
  'weaning',
  'reproduction',
  'health',
  'milk',
  'system',
];

export const ORIGIN_FILTER_LABELS: Record<EntryOrigin, string> = {
  manual: 'Manual',
  weaning: 'Destetes',
  reproduction: 'Reproducción',
  health: 'Sanitario',
  milk: 'Leche',
  system: 'Sistema',
};
