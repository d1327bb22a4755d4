// @vitest-environment jsdom
// Prints the fattening list's load of 20,000 animals with 50,000 weighings through the page's
// service (requests made and time through the gateway) beside a plain read of the same tables
// through the same client, one request each, all at once: the rows must cross HTTP and be parsed
// whatever the list does with them. The same reads run as SQL in one database session, under the
// same role and claims, are printed too; they carry no HTTP or JSON cost.
import { execFileSync } from 'node:child_process';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { afterAll, beforeAll, it, vi } from 'vitest';
import { resolve } from 'node:path';
import { launchThrowawayCloud, type ThrowawayCloud } from '../../cloud/conformance/cloudProcess';
import { newFarmUser } from '../../cloud/conformance/farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '@/core/serviceContext';
import { loadCebaAnimals } from '@/modules/CebaModule/services/cebaService';

const ANIMALS = 20_000;
const WEIGHINGS = 50_000;
const ROUNDS = 5;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ThrowawayCloud | null = null;
let client: SupabaseClient;
let userId = '';
let farm = '';
const requests: string[] = [];

beforeAll(async () => {
  const fixtures = resolve(__dirname, '../../cloud/conformance/ceba-fixtures');
  cloud = await launchThrowawayCloud(['--email-confirmation', 'off', '--extra-migrations', fixtures]);
  if (!cloud) return;
  const owner = await newFarmUser(cloud, 'cebabench');
  const email = (await owner.client.auth.getUser()).data.user!.email!;
  client = createClient(cloud.url, cloud.key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    global: {
      fetch: (input, init) => {
        const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
        if (url.includes('/rest/v1/')) requests.push(url);
        return fetch(input, init);
      },
    },
  });
  const signIn = await client.auth.signInWithPassword({ email, password: 'Pradera2026!' });
  if (signIn.error) throw signIn.error;
  userId = signIn.data.user.id;
  farm = (await client.rpc('create_hacienda_with_check', { p_nombre: 'Banco' })).data as string;
  active.client = client;
  writeActiveHaciendaId(userId, farm);
  setHaciendasLoadState('populated');
  // Seeded in two statements: 2.5 weighings per animal on average, spread over a year.
  execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', cloud.db!], {
    input: `insert into public.ceba_animals (user_id, hacienda_id, tag_number, entry_weight, entry_date, current_lote)
        select '${userId}', '${farm}', 'B-' || i, 180 + i % 60, date '2024-01-01' + (i % 200), 'L' || (i % 20)
        from generate_series(1, ${ANIMALS}) i;
      insert into public.ceba_weighings (user_id, hacienda_id, animal_id, date, weight)
        select a.user_id, a.hacienda_id, a.id, a.entry_date + 30 * k, a.entry_weight + 20 * k
        from (select *, row_number() over (order by id) n from public.ceba_animals where hacienda_id = '${farm}') a
        cross join generate_series(1, 3) k
        where k <= 2 or a.n % 2 = 0
        limit ${WEIGHINGS};`,
    encoding: 'utf8',
  });
}, 600_000);
afterAll(async () => cloud?.stop());

it('prints the fattening list load beside the same reads in SQL', async () => {
  if (!cloud) return;
  const columns =
    'id, tag_number, chip_code, practical_code, animal_type, sex, category, origin, birth_id, ' +
    'purchase_info, entry_date, entry_weight, entry_age_months, current_lote, status, exit_date, ' +
    'exit_weight, exit_reason, notes, animal_uuid';
  const plainRead = () =>
    Promise.all([
      client
        .from('ceba_animals')
        .select(columns)
        .eq('user_id', userId)
        .eq('hacienda_id', farm)
        .is('deleted_at', null)
        .order('entry_date', { ascending: false })
        .order('id')
        .range(0, ANIMALS),
      client
        .from('ceba_weighings')
        .select('id, animal_id, weight, date')
        .eq('user_id', userId)
        .eq('hacienda_id', farm)
        .order('date', { ascending: false })
        .order('id')
        .range(0, WEIGHINGS - 1),
      client
        .from('ceba_lotes')
        .select('name, target_weight_kg')
        .eq('user_id', userId)
        .eq('hacienda_id', farm)
        .is('deleted_at', null),
    ]);
  const gateway: number[] = [];
  const plain: number[] = [];
  let perLoad = 0;
  for (let round = 0; round < ROUNDS; round++) {
    const readStart = performance.now();
    const answers = await plainRead();
    plain.push(performance.now() - readStart);
    if (answers.some((a) => a.error)) throw new Error('plain read failed');
    requests.length = 0;
    const start = performance.now();
    const animals = await loadCebaAnimals();
    gateway.push(performance.now() - start);
    perLoad = requests.length;
    if (animals.length !== ANIMALS) throw new Error(`loaded ${animals.length} animals`);
  }

  const claims = JSON.stringify({ sub: userId, role: 'authenticated' });
  const where = `user_id = '${userId}' and hacienda_id = '${farm}'`;
  const reads = [
    `select coalesce(json_agg(t), '[]') from (select * from public.ceba_animals where ${where} and deleted_at is null order by entry_date desc, id limit ${ANIMALS + 1}) t;`,
    `select coalesce(json_agg(t), '[]') from (select w.id, w.animal_id, w.weight, w.date from public.ceba_weighings w join public.ceba_animals a on a.id = w.animal_id and a.deleted_at is null where w.${where.replace(' and ', ' and w.')} order by w.date desc, w.id limit ${WEIGHINGS}) t;`,
    `select coalesce(json_agg(t), '[]') from (select name, target_weight_kg from public.ceba_lotes where ${where} and deleted_at is null) t;`,
  ];
  const script = [
    '\\timing on',
    '\\o /dev/null',
    ...Array.from({ length: ROUNDS }, () =>
      [
        'begin;',
        'set local role authenticated;',
        `select set_config('request.jwt.claims', '${claims}', true);`,
        ...reads,
        'commit;',
      ].join('\n'),
    ),
  ].join('\n');
  const out = execFileSync('psql', ['-X', '-q', cloud.db!], { input: script, encoding: 'utf8' });
  const times = [...out.matchAll(/Time: ([\d.]+) ms/g)].map((m) => Number(m[1]));
  // Per round: begin, set role, set_config, three reads, commit.
  const sql = Array.from({ length: ROUNDS }, (_, r) =>
    times.slice(r * 7 + 3, r * 7 + 6).reduce((a, b) => a + b, 0),
  );

  const g = median(gateway);
  const s = median(sql);
  const p = median(plain);
  console.log(`ceba list load (${ANIMALS} animals, ${WEIGHINGS} weighings): requests per load: ${perLoad}`);
  console.log(
    `ceba list load through the gateway, against a plain read of its tables through the gateway (${p.toFixed(1)} ms): ${g.toFixed(1)} ms ratio ${(g / p).toFixed(2)} (aim <= 1.5)`,
  );
  console.log(
    `ceba list load through the gateway, against the same reads in SQL (${s.toFixed(1)} ms): ${g.toFixed(1)} ms ratio ${(g / s).toFixed(2)} (aim -)`,
  );
}, 600_000);
