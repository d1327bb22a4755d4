// Shared checks of the per-module isolation files (`<module>.isolation.test.ts`): a second
// account reads none of the owner's rows, and every write or function call it tries with the
// owner's ids is refused and leaves the owner's rows exactly as they were.
import type { SupabaseClient } from '@supabase/supabase-js';
import { expect } from 'vitest';
import { must } from './farmCloud';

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
