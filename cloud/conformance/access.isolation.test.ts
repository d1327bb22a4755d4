// Accounts, roles and members, one account against another: a stranger to the account sees
// nothing of it and changes nothing, by table or by function.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';
import { expectRefusedAndUnchanged, type Attempt } from './isolationCases';

const TABLES = [
  'accounts',
  'roles',
  'role_permissions',
  'account_members',
  'member_hacienda_access',
] as const;

let cloud: FarmCloud | null = null;
let owner: FarmUser;
let stranger: FarmUser;
let accountId = '';
let farm = '';
const roleIds: Record<string, string> = {};
let memberId = '';

beforeAll(async () => {
  cloud = await startFarmCloud();
  if (!cloud) return;
  [owner, stranger] = await Promise.all(['duena', 'vecino'].map((n) => newFarmUser(cloud!, n)));
  accountId = await must(owner.client.rpc('bootstrap_my_account'));
  farm = await must(
    owner.client.rpc('create_hacienda_with_check', {
      p_nombre: 'La Esperanza',
    }),
  );
  const roles = await must(owner.client.from('roles').select('id, name').eq('account_id', accountId));
  for (const r of roles as { id: string; name: string }[]) roleIds[r.name] = r.id;
  [{ id: memberId }] = (await must(
    owner.client
      .from('account_members')
      .insert({
        account_id: accountId,
        role_id: roleIds.Capataz,
        invited_email: 'capataz@finca.test',
      })
      .select('id'),
  )) as { id: string }[];
  await must(owner.client.from('member_hacienda_access').insert({ member_id: memberId, hacienda_id: farm }));
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: Attempt[] = [
  {
    name: 'update_role_permissions of her role',
    run: (db) =>
      db.rpc('update_role_permissions', {
        p_role_id: roleIds.Capataz,
        p_permission_codes: [],
      }),
    refused: { code: '42501' },
  },
  {
    name: 'create_role_with_permissions in her account',
    run: (db) =>
      db.rpc('create_role_with_permissions', {
        p_account_id: accountId,
        p_name: 'Intruso',
        p_description: null,
        p_color: '#ef4444',
        p_permission_codes: [],
      }),
    refused: { code: '42501' },
  },
  {
    name: 'a role in her account',
    run: (db) => db.from('roles').insert({ account_id: accountId, name: 'Intruso' }),
    refused: { code: '42501' },
  },
  {
    name: 'an invitation into her account',
    run: (db) =>
      db.from('account_members').insert({
        account_id: accountId,
        role_id: roleIds.Administrador,
        invited_email: 'intruso@finca.test',
      }),
    refused: { code: '42501' },
  },
  {
    name: 'her member given another role',
    run: (db) =>
      db.from('account_members').update({ role_id: roleIds.Administrador }).eq('id', memberId).select(),
    refused: 'no rows',
  },
  {
    name: 'her role deleted by table',
    run: (db) => db.from('roles').delete().eq('id', roleIds.Consultor).select(),
    refused: 'no rows',
  },
  {
    name: "her member's farm access removed",
    run: (db) => db.from('member_hacienda_access').delete().eq('member_id', memberId).select(),
    refused: 'no rows',
  },
];

describe.skipIf(!cloudBinary())('accounts: a stranger against the owner', () => {
  it.each(TABLES)('%s: the stranger reads nothing of her account', async (table) => {
    const rows = (await must(stranger.client.from(table).select('*'))) as Record<string, unknown>[];
    const text = JSON.stringify(rows);
    for (const id of [accountId, memberId, farm, ...Object.values(roleIds)]) expect(text).not.toContain(id);
  });

  it('the stranger has no membership or permissions in her account', async () => {
    const mine = (await must(stranger.client.rpc('get_my_membership'))) as {
      account_id: string;
    }[];
    expect(mine.map((m) => m.account_id)).not.toContain(accountId);
    expect(await must(stranger.client.from('roles').select('id').eq('account_id', accountId))).toEqual([]);
  });

  it.each(attempts.map((a) => [a.name, a] as const))(
    '%s is refused and changes nothing of hers',
    async (_, a) => {
      await expectRefusedAndUnchanged(owner.client, stranger.client, TABLES, a);
    },
  );
});
