import { supabase } from '@/core/supabase';
import { RateLimitError, readInviteError, waitMessage } from './inviteErrors';

export type MemberStatus = 'active' | 'invited' | 'suspended';

/** A member of the account's team, with its role's name and colour and its farms. */
export interface AccountMember {
  id: string;
  account_id: string;
  role_id: string;
  status: MemberStatus | string;
  display_name: string | null;
  invited_email: string | null;
  joined_at: string;
  role_name: string | null;
  role_color: string | null;
  hacienda_ids: string[];
}

type MemberRow = Omit<AccountMember, 'role_name' | 'role_color' | 'hacienda_ids'> & {
  roles: { name: string | null; color: string | null } | null;
};

/** The account's members in order of joining, each with its farms. */
export async function listTeamMembers(accountId: string): Promise<AccountMember[]> {
  const { data, error } = await supabase
    .from('account_members')
    .select('*, roles(name, color)')
    .eq('account_id', accountId)
    .order('joined_at', { ascending: true });
  if (error) throw error;
  const rows = (data as MemberRow[] | null) ?? [];
  const farms = new Map<string, string[]>(rows.map((r) => [r.id, []]));
  if (rows.length > 0) {
    const access = await supabase
      .from('member_hacienda_access')
      .select('member_id, hacienda_id')
      .in(
        'member_id',
        rows.map((r) => r.id),
      );
    // Without the farm access the members still show, each with no farms.
    if (!access.error) {
      for (const link of (access.data as { member_id: string; hacienda_id: string }[] | null) ?? []) {
        farms.get(link.member_id)?.push(link.hacienda_id);
      }
    }
  }
  return rows.map(({ roles, ...row }) => ({
    ...row,
    role_name: roles?.name ?? null,
    role_color: roles?.color ?? null,
    hacienda_ids: farms.get(row.id) ?? [],
  }));
}

/** Invites an address to the signed-in user's account; the server takes the account from the session. */
export async function inviteMember(
  email: string,
  roleId: string,
  haciendaIds: string[],
  displayName?: string,
): Promise<{ member_id: string; email: string }> {
  const body: Record<string, unknown> = {
    email: email.trim().toLowerCase(),
    role_id: roleId,
    hacienda_ids: haciendaIds,
  };
  const name = displayName?.trim();
  if (name) body.display_name = name;
  const { data, error } = await supabase.functions.invoke('invite-member', { body });
  if (error) {
    const reading = await readInviteError(error);
    if (reading.rateLimited) {
      throw new RateLimitError(
        reading.message || waitMessage(reading.retryAfterSeconds),
        reading.retryAfterSeconds,
      );
    }
    throw new Error(reading.message);
  }
  const reply = data as { ok?: boolean; member_id?: string; email?: string; error?: string } | null;
  if (reply?.ok !== true) throw new Error(reply?.error || 'No se pudo enviar la invitacion');
  return { member_id: reply.member_id ?? '', email: reply.email ?? '' };
}

// Role, status and removal go through server functions that refuse with a reason when the
// caller may not (a plain update would answer success having changed no row), and removal takes
// the member's farm access in the same transaction.
async function call(name: string, args: Record<string, unknown>): Promise<void> {
  const { error } = await supabase.rpc(name, args);
  if (error) throw new Error(error.message || 'Error');
}

export const changeMemberRole = (memberId: string, roleId: string) =>
  call('set_team_member_role', { p_member_id: memberId, p_role_id: roleId });

export const suspendMember = (memberId: string) =>
  call('set_team_member_status', { p_member_id: memberId, p_status: 'suspended' });

export const activateMember = (memberId: string) =>
  call('set_team_member_status', { p_member_id: memberId, p_status: 'active' });

export const removeMember = (memberId: string) => call('remove_team_member', { p_member_id: memberId });
