// The calendar's data: entries of `calendar_entries` and work days of `activities`, always the
// signed-in user's rows of the active farm. Services log and raise; screens show the toasts.
import { getServiceContext, haciendaScope, withHacienda, type ServiceContext } from '@/core/serviceContext';
import { supabase } from '@/core/supabase';
import { monthWindow, newUuid, noteTilt, statusFromTasks } from './calendarRules';
import type { Activity, CalendarEntry } from './calendarTypes';

const MAX_ROWS = 20_000;

const nowStamp = () => new Date().toISOString();

/** `context`: the screen's account and farm, when it knows them; else the session is read first. */
export async function loadCalendarMonth(
  year: number,
  month: number,
  context?: ServiceContext,
): Promise<CalendarEntry[]> {
  const { userId, haciendaId } = context ?? (await getServiceContext());
  const { from, to } = monthWindow(year, month);
  const query = supabase
    .from('calendar_entries')
    .select('*')
    .eq('user_id', userId)
    .gte('entry_date', from)
    .lte('entry_date', to)
    .is('archived_at', null)
    .is('deleted_at', null);
  const { data, error } = await withHacienda(query, haciendaId)
    .order('pinned', { ascending: false })
    .order('entry_date', { ascending: true })
    .order('created_at', { ascending: true })
    .range(0, MAX_ROWS - 1);
  if (error) {
    console.error('Error loading calendar entries:', error);
    throw error;
  }
  return (data ?? []) as CalendarEntry[];
}

/** A linked record's entries (an animal's notes), archived ones included, newest day first. */
export async function loadEntriesForEntity(
  relatedModule: string,
  relatedEntityId: string,
): Promise<CalendarEntry[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase
    .from('calendar_entries')
    .select('*')
    .eq('user_id', userId)
    .eq('related_module', relatedModule)
    .eq('related_entity_id', relatedEntityId)
    .is('deleted_at', null);
  const { data, error } = await withHacienda(query, haciendaId).order('entry_date', { ascending: false });
  if (error) throw error;
  return (data ?? []) as CalendarEntry[];
}

export async function saveCalendarEntry(entry: CalendarEntry): Promise<CalendarEntry> {
  const { userId, haciendaId } = await getServiceContext();
  const isNew = !entry.id;
  const id = entry.id || newUuid();
  const now = nowStamp();
  const rotation =
    entry.rotation !== undefined && entry.rotation !== null
      ? entry.rotation
      : entry.format === 'note'
        ? noteTilt(id)
        : 0;
  const row: CalendarEntry = {
    ...entry,
    id,
    user_id: userId,
    ...haciendaScope(haciendaId),
    rotation,
    updated_at: now,
    ...(isNew ? { created_at: now } : {}),
  };
  if ((entry.format === 'task' || entry.format === 'todo') && Array.isArray(entry.tasks)) {
    row.status = statusFromTasks(entry.tasks);
  }
  const { data, error } = await supabase
    .from('calendar_entries')
    .upsert(row, { onConflict: 'id' })
    .select()
    .single();
  if (error) {
    console.error('Error saving calendar entry:', error);
    throw error;
  }
  if (!data) throw new Error('No se pudo guardar la entrada');
  return data as CalendarEntry;
}

async function changeEntry(id: string, change: Record<string, unknown> | null): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const table = supabase.from('calendar_entries');
  const query = change ? table.update(change) : table.delete();
  const { error } = await withHacienda(query.eq('id', id).eq('user_id', userId), haciendaId);
  if (error) throw error;
}

export function archiveCalendarEntry(id: string): Promise<void> {
  const now = nowStamp();
  return changeEntry(id, { archived_at: now, updated_at: now, status: 'archived' });
}

/** Back to pending whatever its tasks say; the next save derives the status again. */
export function restoreCalendarEntry(id: string): Promise<void> {
  return changeEntry(id, { archived_at: null, status: 'pending', updated_at: nowStamp() });
}

export function deleteCalendarEntry(id: string): Promise<void> {
  return changeEntry(id, null);
}

/** `context`: the screen's account and farm, when it knows them; else the session is read first. */
export async function loadActivities(context?: ServiceContext): Promise<Activity[]> {
  const { userId, haciendaId } = context ?? (await getServiceContext());
  const query = supabase.from('activities').select('*').eq('user_id', userId);
  const { data, error } = await withHacienda(query, haciendaId)
    .order('date', { ascending: false })
    .range(0, MAX_ROWS - 1);
  if (error) {
    console.error('Error loading activities:', error);
    throw error;
  }
  return (data ?? []) as Activity[];
}

export async function saveActivity(activity: Activity): Promise<Activity> {
  const { userId, haciendaId } = await getServiceContext();
  const now = nowStamp();
  const row: Activity = {
    ...activity,
    user_id: userId,
    ...haciendaScope(haciendaId),
    updated_at: now,
    ...(activity.id ? {} : { id: crypto.randomUUID(), created_at: now }),
  };
  if (Array.isArray(activity.tasks)) row.status = statusFromTasks(activity.tasks);
  const { data, error } = await supabase.from('activities').upsert(row, { onConflict: 'id' }).select();
  if (error) throw error;
  const stored = (data ?? [])[0];
  if (!stored) throw new Error('No se pudo guardar la actividad');
  return stored as Activity;
}

export async function deleteActivity(id: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase.from('activities').delete().eq('id', id).eq('user_id', userId);
  const { error } = await withHacienda(query, haciendaId);
  if (error) throw error;
}
