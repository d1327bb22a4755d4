// Prints how long the farm trash takes on a large farm (20,000 animals, 200,000 events): the
// deletion preview, the deletion, the restore and the purge through the gateway; and a
// 5,000-row animal list under the row rule that hides farms in the trash, beside the same
// query without row security, both timed inside the database.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, it } from 'vitest';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { cloudBinary } from './harness/cloud';
import { launchThrowawayCloud, type ThrowawayCloud } from '../../cloud/conformance/cloudProcess';

const ANIMALS = 20_000;
const EVENTS = 200_000;
const LIST = 5_000;
const ROUNDS = 5;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ThrowawayCloud | null = null;
beforeAll(async () => {
  cloud = await launchThrowawayCloud(['--email-confirmation', 'off']);
});
afterAll(async () => cloud?.stop());

const psql = (sql: string) =>
  execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', cloud!.db!], { input: sql, encoding: 'utf8' });

async function timed(client: SupabaseClient, fn: string, farm: string): Promise<number> {
  const t0 = performance.now();
  const { error } = await client.rpc(fn, { p_hacienda_id: farm });
  if (error) throw new Error(`${fn}: ${error.message}`);
  return performance.now() - t0;
}

it.skipIf(!cloudBinary())(
  'farm trash on 20,000 animals and 200,000 events',
  async () => {
    const client = createClient(cloud!.url, cloud!.key, {
      auth: { persistSession: false, autoRefreshToken: false },
    });
    const email = `trash.${process.pid}.${Date.now()}@finca.test`;
    await client.auth.signUp({ email, password: 'Pradera2026!' });
    const signIn = await client.auth.signInWithPassword({ email, password: 'Pradera2026!' });
    if (signIn.error) throw signIn.error;
    const userId = signIn.data.user.id;
    const rpc = async (name: string) =>
      (await client.rpc('create_hacienda_with_check', { p_nombre: name })).data as string;
    await rpc('Casa');
    const farm = await rpc('Grande');
    psql(
      `insert into public.animals (user_id, hacienda_id, code) select '${userId}', '${farm}', 'G-' || g from generate_series(1, ${ANIMALS}) g;
       insert into public.animal_events (user_id, hacienda_id, animal_id, event_type, source_module, occurred_at, payload)
         select a.user_id, a.hacienda_id, a.id, 'weighing', 'bench', date '2026-01-01' + (g % 300),
           jsonb_build_object('weight', 200 + g)
         from public.animals a cross join generate_series(1, ${EVENTS / ANIMALS}) g where a.hacienda_id = '${farm}';
       analyze public.animals; analyze public.animal_events;`,
    );

    const preview = await timed(client, 'hacienda_delete_preview', farm);
    const remove = await timed(client, 'delete_hacienda_cascade', farm);
    const restore = await timed(client, 'restore_hacienda_cascade_v2', farm);
    await timed(client, 'delete_hacienda_cascade', farm);
    const purge = await timed(client, 'purge_hacienda_cascade', farm);

    // A live farm of 5,000 animals for the list.
    const listFarm = await rpc('Lista');
    psql(
      `insert into public.animals (user_id, hacienda_id, code) select '${userId}', '${listFarm}', 'L-' || g from generate_series(1, ${LIST}) g; analyze public.animals;`,
    );
    const claims = JSON.stringify({ sub: userId, role: 'authenticated' });
    const statement = `select coalesce(json_agg(t), '[]') from (select * from public.animals where user_id = '${userId}' and deleted_at is null and hacienda_id = '${listFarm}' order by code limit ${LIST}) t;`;
    const rounds = (asUser: boolean) =>
      Array.from({ length: ROUNDS }, () =>
        asUser
          ? [
              'begin;',
              'set local role authenticated;',
              `select set_config('request.jwt.claims', '${claims}', true);`,
              statement,
              'commit;',
            ].join('\n')
          : ['begin;', 'select 1;', 'select 1;', statement, 'commit;'].join('\n'),
      ).join('\n');
    const out = psql(['\\timing on', '\\o /dev/null', rounds(true), rounds(false)].join('\n'));
    const times = [...out.matchAll(/Time: ([\d.]+) ms/g)].map((m) => Number(m[1]));
    const statements = times.filter((_, i) => i % 5 === 3);
    const ruled = median(statements.slice(0, ROUNDS));
    const plain = median(statements.slice(ROUNDS));

    console.log(
      [
        `farm of ${ANIMALS} animals and ${EVENTS} events:`,
        `  deletion preview: ${preview.toFixed(0)} ms`,
        `  move to the trash: ${remove.toFixed(0)} ms`,
        `  restore: ${restore.toFixed(0)} ms`,
        `  purge: ${purge.toFixed(0)} ms`,
        `${LIST}-row animal list under the farm row rule: ${ruled.toFixed(1)} ms (median of ${ROUNDS})`,
        `same query without row security: ${plain.toFixed(1)} ms`,
        `ratio ruled / plain: ${(ruled / plain).toFixed(2)}`,
      ].join('\n'),
    );
    console.log(
      `${LIST}-row animal list under the farm row rule, against no row security: ${ruled.toFixed(1)} ms ratio ${(ruled / plain).toFixed(2)} (aim -)`,
    );
  },
  600_000,
);
