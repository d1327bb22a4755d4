import { supabase } from '@/core/supabase';
import type { PairingMethod } from './deviceRules';

/** One of the account's paired devices, as the owner's list gives it. */
export interface AccountDevice {
  id: string;
  device_label: string;
  device_kind: 'personal' | 'shared';
  profile_name: string | null;
  last_seen_at: string;
  last_seen_ip: string | null;
  revoked_at: string | null;
  revoked_reason: string | null;
}

export interface PairingInvitationRequest {
  profile_id: string | null;
  device_kind: 'personal' | 'shared';
  pairing_method: PairingMethod;
  suggested_label?: string;
}

export interface PairingInvitation {
  pairing_code: string;
  url: string;
  expires_at: string;
}

export interface PairingPeek {
  suggested_label: string | null;
  device_kind: 'personal' | 'shared';
  expires_at: string;
}

export interface SessionTokens {
  access_token: string;
  refresh_token: string;
}

export interface RedeemReply {
  ok: boolean;
  error?: string;
  device_secret: string;
  device_id: string;
  session: SessionTokens;
}

export interface ResumeReply {
  ok: boolean;
  error?: string;
  session: SessionTokens;
  device_id: string;
  account_id: string;
  device_kind: 'personal' | 'shared';
  profile_id: string | null;
}

export async function listAccountDevices(): Promise<AccountDevice[]> {
  const { data, error } = await supabase.rpc('list_account_devices');
  if (error) throw new Error(error.message);
  return (data as AccountDevice[] | null) ?? [];
}

export async function revokeDevice(deviceId: string, reason: string | null): Promise<unknown> {
  const { data, error } = await supabase.rpc('revoke_device', { p_device_id: deviceId, p_reason: reason });
  if (error) throw new Error(error.message);
  return data;
}

/** The body text of a failed function call, when the reply carried one. */
async function replyText(error: unknown): Promise<string> {
  const context = (error as { context?: unknown })?.context;
  if (context instanceof Response) {
    try {
      return await context.clone().text();
    } catch {
      return '';
    }
  }
  return '';
}

async function replyError(error: unknown): Promise<string> {
  const body = await replyText(error);
  try {
    const parsed = JSON.parse(body) as { error?: string };
    if (parsed.error) return parsed.error;
  } catch {
    // not JSON: the call's own message
  }
  return (error as Error)?.message ?? '';
}

export async function createPairingInvitation(request: PairingInvitationRequest): Promise<PairingInvitation> {
  const { data, error } = await supabase.functions.invoke('create-pairing-invitation', { body: request });
  if (error) throw new Error((await replyError(error)) || 'Error generando invitacion');
  const reply = data as { ok?: boolean; error?: string } & PairingInvitation;
  if (!reply?.ok) throw new Error(reply?.error || 'Error generando invitacion');
  return { pairing_code: reply.pairing_code, url: reply.url, expires_at: reply.expires_at };
}

/** What a code will make, or nothing: peek failures are silent. */
export async function peekPairingInvitation(code: string): Promise<PairingPeek | null> {
  try {
    const { data, error } = await supabase.rpc('peek_pairing_invitation', { p_pairing_code: code });
    const reply = data as ({ ok?: boolean } & Partial<PairingPeek>) | null;
    if (error || reply?.ok !== true || !reply.device_kind || !reply.expires_at) return null;
    return {
      suggested_label: reply.suggested_label ?? null,
      device_kind: reply.device_kind,
      expires_at: reply.expires_at,
    };
  } catch {
    return null;
  }
}

export async function redeemPairing(code: string, label: string, fingerprint: string): Promise<RedeemReply> {
  const { data, error } = await supabase.functions.invoke('redeem-pairing', {
    body: { pairing_code: code, device_label: label, device_fingerprint: fingerprint },
  });
  if (error) throw new Error((error as Error).message || 'Error canjeando codigo');
  const reply = data as RedeemReply;
  if (!reply?.ok) throw new Error(reply?.error || 'Error canjeando codigo');
  return reply;
}

export async function resumeDevice(secret: string, fingerprint: string): Promise<ResumeReply> {
  const { data, error } = await supabase.functions.invoke('device-resume', {
    body: { device_secret: secret, fingerprint },
  });
  if (error) {
    if ((await replyText(error)).includes('device_not_found_or_revoked')) {
      throw new Error('device_not_found_or_revoked');
    }
    throw new Error((error as Error).message || 'Error renovando sesion');
  }
  const reply = data as ResumeReply;
  if (!reply?.ok) throw new Error(reply?.error || 'Error renovando sesion');
  return reply;
}
