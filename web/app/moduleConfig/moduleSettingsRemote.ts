import { supabase } from '@/core/supabase';
import { confirmUser } from '@/core/hacienda/haciendaRemote';
import type { ModuleSelection } from './moduleCatalog';

/** The signed-in user's settings row, or null when there is none. Throws on any other failure. */
export async function readSettingsRow(): Promise<Record<string, unknown> | null> {
  const { data, error } = await supabase.from('user_settings').select('*').maybeSingle();
  if (error && error.code !== 'PGRST116') throw error;
  return (data as Record<string, unknown> | null) ?? null;
}

/**
 * The signed-in user's id as the server confirms it: null when nobody is signed in; a check that
 * could not reach the server fails with that cause rather than passing for nobody.
 */
export async function currentUserId(): Promise<string | null> {
  return (await confirmUser())?.id ?? null;
}

/** Writes the module columns only; the row's other columns belong to other screens. */
export async function upsertModuleColumns(
  userId: string,
  columns: Partial<ModuleSelection> & { updated_at?: string },
): Promise<void> {
  const { error } = await supabase
    .from('user_settings')
    .upsert({ user_id: userId, ...columns }, { onConflict: 'user_id' });
  if (error) throw error;
}
