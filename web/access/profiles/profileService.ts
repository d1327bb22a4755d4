import { supabase } from '@/core/supabase';
import type { LocalProfile } from './profileContext';
import { profileErrorMessage } from './profileRules';

/** A profile as the account's list gives it. */
export interface ListedProfile extends LocalProfile {
  role_id?: string;
  hacienda_count: number;
  pin_locked_until: string | null;
  auto_lock_seconds: number;
}

export interface PinCheckReply {
  ok: boolean;
  profile?: LocalProfile;
  haciendas?: { id: string; nombre?: string }[];
  permissions?: string[];
  error?: string;
  locked_until?: string;
  attempts_remaining?: number;
}

async function read<T>(fn: string, args?: Record<string, unknown>): Promise<T> {
  const { data, error } = await supabase.rpc(fn, args);
  if (error) throw new Error(error.message);
  return data as T;
}

async function write(fn: string, args: Record<string, unknown>): Promise<unknown> {
  const { data, error } = await supabase.rpc(fn, args);
  if (error) throw new Error(profileErrorMessage(error.message ?? ''));
  return data;
}

export async function listProfiles(): Promise<ListedProfile[]> {
  return (await read<ListedProfile[] | null>('list_profiles_for_account')) ?? [];
}

/** A wrong PIN is a reply, not a failure. The PIN is sent as typed and kept nowhere. */
export function validateProfilePin(profileId: string, pin: string): Promise<PinCheckReply> {
  return read<PinCheckReply>('validate_profile_pin', { p_profile_id: profileId, p_pin: pin });
}

export function createProfile(
  displayName: string,
  avatarColor: string,
  roleId: string,
  pin: string,
  haciendaIds: string[],
): Promise<unknown> {
  return write('create_profile', {
    p_display_name: displayName,
    p_avatar_color: avatarColor,
    p_role_id: roleId,
    p_pin: pin,
    p_hacienda_ids: haciendaIds,
  });
}

export async function updateProfile(
  profileId: string,
  displayName: string,
  avatarColor: string,
  roleId: string,
  autoLockSeconds: number,
): Promise<void> {
  await write('update_profile', {
    p_profile_id: profileId,
    p_display_name: displayName,
    p_avatar_color: avatarColor,
    p_role_id: roleId,
    p_auto_lock_seconds: autoLockSeconds,
  });
}

export async function setProfileHaciendas(profileId: string, haciendaIds: string[]): Promise<void> {
  await write('set_profile_haciendas', { p_profile_id: profileId, p_hacienda_ids: haciendaIds });
}

/** `oldPin` null: the owner resets the PIN. */
export async function setProfilePin(profileId: string, newPin: string, oldPin: string | null): Promise<void> {
  await write('set_profile_pin', { p_profile_id: profileId, p_new_pin: newPin, p_old_pin: oldPin });
}

export async function deleteProfile(profileId: string): Promise<void> {
  await write('delete_profile', { p_profile_id: profileId });
}
