// Shared checks of the per-module isolation files (`<module>.isolation.test.ts`): a second
// account reads none of the owner's rows, and every write or function call it tries with the
// owner's ids is refused and leaves the owner's rows exactly as they were.
import type { SupabaseClient } from '@supabase/supabase-js';
import { expect, it } from 'vitest';
import { must, startWithTwoFarmers, type FarmCloud, type FarmUser } from './farmCloud';

type Reply = PromiseLike<{
  data: unknown;
  error: { code?: string; message?: string } | null;
}>;

/** One try by the other account with the owner's ids. */
export interface Attempt {
  /** What is tried, for the test's name. */
  name: string;
  run: (other: SupabaseClient) => Reply;
  /**
   * How the server refuses it: an error (with this SQLSTATE when given), the default; or
   * `'no rows'` for plain updates and deletes, which row rules answer by touching nothing.
   */
  refused?: { code?: string } | 'no rows';
}

/** Every row the owner sees of the tables, in a stable order. */
export async function ownerView(owner: SupabaseClient, tables: readonly string[]) {
  const view: Record<string, string[]> = {};
  for (const table of tables) {
    const rows = await must(owner.from(table).select('*'));
    view[table] = (rows as unknown[]).map((row) => JSON.stringify(row)).sort();
  }
  return view;
}

/** The other account finds none of the owner's rows of `table`, filtered by owner or not. */
export async function expectNoRowsOf(other: SupabaseClient, table: string, ownerId: string) {
  expect(await must(other.from(table).select('*').eq('user_id', ownerId))).toEqual([]);
  expect(JSON.stringify(await must(other.from(table).select('*')))).not.toContain(ownerId);
}

/**
 * Runs the attempt as the other account, checks it was refused, and that the owner's rows of
 * `tables` are what they were before it.
 */
export async function expectRefusedAndUnchanged(
  owner: SupabaseClient,
  other: SupabaseClient,
  tables: readonly string[],
  attempt: Attempt,
) {
  const before = await ownerView(owner, tables);
  expect(Object.values(before).flat().length, 'the owner has rows to protect').toBeGreaterThan(0);
  const reply = await attempt.run(other);
  if (attempt.refused === 'no rows') {
    expect(reply.error, attempt.name).toBeNull();
    expect(reply.data ?? [], attempt.name).toEqual([]);
  } else {
    expect(reply.error, attempt.name).not.toBeNull();
    if (attempt.refused?.code) expect(reply.error?.code, attempt.name).toBe(attempt.refused.code);
  }
  expect(await ownerView(owner, tables)).toEqual(before);
}

/** Two accounts on a fresh cloud, each with a farm of its own: hers "La Esperanza", his "Suya". */
export async function startTwoFarms(): Promise<{
  cloud: FarmCloud;
  ana: FarmUser;
  beto: FarmUser;
  herFarm: string;
  hisFarm: string;
} | null> {
  const started = await startWithTwoFarmers();
  if (!started) return null;
  const { ana, beto } = started;
  const farm = async (user: FarmUser, name: string) =>
    (await must(user.client.rpc('create_hacienda_with_check', { p_nombre: name }))) as string;
  const herFarm = await farm(ana, 'La Esperanza');
  const hisFarm = await farm(beto, 'Suya');
  return { ...started, herFarm, hisFarm };
}

/** An attempt, or one built when it runs because it names ids the set-up makes. */
export type AttemptSource = Attempt | (() => Attempt);
const built = (source: AttemptSource) => (typeof source === 'function' ? source() : source);

/**
 * The cases every isolation file holds, inside its describe: the other account reads none of the
 * owner's rows of `readable`, and each attempt is refused and leaves her rows of `watched` as
 * they were. `accounts` is read when a case runs, after the set-up signed them in.
 */
export function refusalCases(
  accounts: () => { owner: FarmUser; other: FarmUser },
  cases: { readable?: readonly string[]; watched: readonly string[]; attempts: readonly AttemptSource[] },
) {
  if (cases.readable?.length) {
    it.each(cases.readable)('%s: he reads none of her rows', async (table) => {
      const { owner, other } = accounts();
      await expectNoRowsOf(other.client, table, owner.userId);
    });
  }
  it.each(cases.attempts.map((source) => [built(source).name, source] as const))(
    '%s is refused and changes nothing',
    async (_, source) => {
      const { owner, other } = accounts();
      await expectRefusedAndUnchanged(owner.client, other.client, cases.watched, built(source));
    },
  );
}
