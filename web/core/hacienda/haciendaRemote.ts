import { isAuthApiError, type User } from '@supabase/supabase-js';
import { deviceTimeZone } from '@/platform/bridge/dates';
import { supabase } from '../supabase';
import {
  DEFAULT_BRANDING,
  LEGACY_HACIENDA_ID,
  type Hacienda,
  type HaciendaDeletePreview,
  type HaciendaRestoreResult,
  type HaciendaTrashItem,
} from './haciendaTypes';

/** The server's confirmation of the signed-in user; null when nobody is signed in. */
export async function confirmUser(): Promise<User | null> {
  const { data, error } = await supabase.auth.getUser();
  if (error) {
    if (isAuthApiError(error) || error.name === 'AuthSessionMissingError') return null;
    throw error;
  }
  return data.user ?? null;
}

export async function fetchHaciendas(): Promise<Hacienda[]> {
  const { data, error } = await supabase
    .from('haciendas')
    .select('*')
    .is('deleted_at', null)
    .order('is_default', { ascending: false })
    .order('created_at', { ascending: true });
  if (error) throw error;
  return (data ?? []) as Hacienda[];
}

/** The in-memory farm built from the user's settings row, or null when there is none. */
export async function fetchFallbackHacienda(userId: string | null): Promise<Hacienda | null> {
  try {
    let query = supabase.from('user_settings').select('hacienda_nombre, hacienda_logo_url, use_custom_logo');
    if (userId) query = query.eq('user_id', userId);
    const { data, error } = await query.limit(1).maybeSingle();
    if (error || !data) return null;
    const row = data as {
      hacienda_nombre?: string | null;
      hacienda_logo_url?: string | null;
      use_custom_logo?: boolean | null;
    };
    return {
      id: LEGACY_HACIENDA_ID,
      user_id: '',
      nombre: row.hacienda_nombre || DEFAULT_BRANDING.nombre,
      logo_url: row.hacienda_logo_url || null,
      use_custom_logo: row.use_custom_logo ?? false,
      is_default: true,
      created_at: '',
      updated_at: '',
    };
  } catch {
    return null;
  }
}

export async function createHaciendaRow(name: string): Promise<Hacienda> {
  const nombre = name.trim() || DEFAULT_BRANDING.nombre;
  // A new farm works in this device's zone; without one the server gives the installation's.
  const created = await supabase.rpc('create_hacienda_with_check', {
    p_nombre: nombre,
    p_time_zone: deviceTimeZone(),
  });
  if (created.error) throw created.error;
  const { data, error } = await supabase
    .from('haciendas')
    .select('*')
    .eq('id', created.data as string)
    .single();
  if (error) throw error;
  return data as Hacienda;
}

export async function updateHaciendaRow(
  id: string,
  fields: Partial<Pick<Hacienda, 'nombre' | 'logo_url' | 'use_custom_logo' | 'rif_id' | 'time_zone'>>,
): Promise<Hacienda> {
  const user = await confirmUser();
  if (!user) throw new Error('No authenticated user');
  const { data, error } = await supabase
    .from('haciendas')
    .update({ ...fields, updated_at: new Date().toISOString() })
    .eq('id', id)
    .eq('user_id', user.id)
    .select('*')
    .single();
  if (error) throw error;
  return data as Hacienda;
}

async function trashCall<T>(fn: string, args?: Record<string, unknown>): Promise<T> {
  const { data, error } = await supabase.rpc(fn, args);
  if (error) throw new Error(error.message);
  return data as T;
}

export async function previewDeletion(id: string): Promise<HaciendaDeletePreview> {
  const result = await trashCall<HaciendaDeletePreview | null>('hacienda_delete_preview', {
    p_hacienda_id: id,
  });
  return result ?? {};
}

export function deleteCascade(id: string): Promise<unknown> {
  return trashCall('delete_hacienda_cascade', { p_hacienda_id: id });
}

export async function listTrash(): Promise<HaciendaTrashItem[]> {
  return (await trashCall<HaciendaTrashItem[] | null>('list_hacienda_trash')) ?? [];
}

export async function restoreCascade(id: string): Promise<HaciendaRestoreResult> {
  const result = await trashCall<HaciendaRestoreResult | null>('restore_hacienda_cascade_v2', {
    p_hacienda_id: id,
  });
  const success = Boolean(result?.success);
  return !success && typeof result?.message === 'string' ? { success, message: result.message } : { success };
}

export function purgeCascade(id: string): Promise<unknown> {
  return trashCall('purge_hacienda_cascade', { p_hacienda_id: id });
}
