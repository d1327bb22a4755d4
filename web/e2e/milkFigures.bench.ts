// Prints the four milk figures on a herd of 300 cows weighed every day for a year, each beside a
// plain select of as many rows as it returns through the same gateway, and the 50,000-row range read with its
// lactation and animal embedded, through the gateway beside the same SQL run in the database.
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchThrowawayCloud, type ThrowawayCloud } from '../../cloud/conformance/cloudProcess';
import { newFarmUser, psqlOn, type FarmUser } from '../../cloud/conformance/farmCloud';

const ANIMALS = 300;
const DAYS = 365;
const RANGE_ROWS = 50_000;
const ROUNDS = 5;
const RANGE_SELECT =
  '*, milk_lactation_periods(calving_date, species, animals(code, display_name, animal_type, current_lote))';

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ThrowawayCloud | null = null;
let user: FarmUser;
let farm = '';

beforeAll(async () => {
  const fixtures = resolve(__dirname, '../../cloud/conformance/milk-fixtures');
  cloud = await launchThrowawayCloud(['--email-confirmation', 'off', '--extra-migrations', fixtures]);
  if (!cloud) return;
  user = await newFarmUser(cloud, 'bench');
  farm = (await user.client.rpc('create_hacienda_with_check', { p_nombre: 'Lechería grande' }))
    .data as string;
  const seeded = await user.client.rpc('conf_milk_seed', {
    p_hacienda_id: farm,
    p_animals: ANIMALS,
    p_days: DAYS,
  });
  if (seeded.error) throw new Error(seeded.error.message);
  if (seeded.data !== ANIMALS * DAYS) throw new Error(`seeded ${seeded.data} weighings`);
  // A year of weighings is written over months, and the server's own vacuum marks its pages
  // all-visible and counts every table's rows long before; written in one go, they are not yet:
  // every read from an index alone would visit the table as well, and the planner would take the
  // herd and its lactations for empty. Vacuum here what the server would have.
  psqlOn(
    cloud,
    'vacuum (analyze) public.milk_weighing_records, public.milk_lactation_periods, public.animals, ' +
      'public.milk_lactation_figures, public.milk_farm_day_totals',
  );
});
afterAll(async () => cloud?.stop());

async function timed(run: () => PromiseLike<{ error: { message: string } | null }>): Promise<number> {
  const start = performance.now();
  const { error } = await run();
  const ms = performance.now() - start;
  if (error) throw new Error(error.message);
  return ms;
}

it('prints the milk figures and the range read', async () => {
  if (!cloud) return;
  const today = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  const to = `${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`;
  const from = `${today.getFullYear() - 1}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`;
  const calls: [string, () => PromiseLike<{ error: { message: string } | null }>][] = [
    [
      'milk_load_active_lactations',
      () => user.client.rpc('milk_load_active_lactations', { p_hacienda_id: farm }),
    ],
    ['milk_animal_dashboard', () => user.client.rpc('milk_animal_dashboard', { p_hacienda_id: farm })],
    [
      'milk_daily_totals',
      () => user.client.rpc('milk_daily_totals', { p_date_from: from, p_date_to: to, p_hacienda_id: farm }),
    ],
    ['milk_herd_summary', () => user.client.rpc('milk_herd_summary', { p_hacienda_id: farm })],
  ];
  // Each call beside a plain select of as many weighing rows as it returns.
  const plainRows = (count: number) => () =>
    user.client.from('milk_weighing_records').select('*').eq('hacienda_id', farm).limit(Math.max(count, 1));
  for (const [name, call] of calls) {
    const answer = (await call()) as { data?: unknown; error: { message: string } | null };
    if (answer.error) throw new Error(answer.error.message);
    const count = Array.isArray(answer.data) ? answer.data.length : 1;
    const plain = plainRows(count);
    await timed(plain);
    const times: number[] = [];
    const baseline: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      times.push(await timed(call));
      baseline.push(await timed(plain));
    }
    const ms = median(times);
    console.log(
      `${name} on ${ANIMALS} animals x ${DAYS} days, against a plain select of its ${count} rows: ${ms.toFixed(1)} ms ratio ${(ms / median(baseline)).toFixed(2)} (aim <= 2)`,
    );
  }

  const rangeRead = () =>
    user.client
      .from('milk_weighing_records')
      .select(RANGE_SELECT)
      .eq('user_id', user.userId)
      .gte('date', from)
      .lte('date', to)
      .eq('hacienda_id', farm)
      .order('date', { ascending: false })
      .limit(RANGE_ROWS);
  const first = await rangeRead();
  if (first.error || first.data?.length !== RANGE_ROWS)
    throw new Error(first.error?.message ?? `${first.data?.length}`);
  const gateway: number[] = [];
  for (let round = 0; round < ROUNDS; round++) gateway.push(await timed(rangeRead));

  const claims = JSON.stringify({ sub: user.userId, role: 'authenticated' });
  const statement = `select coalesce(json_agg(t), '[]') from (
      select w.*, (select json_build_object('calving_date', l.calving_date, 'species', l.species,
                     'animals', (select json_build_object('code', a.code, 'display_name', a.display_name,
                                   'animal_type', a.animal_type, 'current_lote', a.current_lote)
                                 from public.animals a where a.id = l.animal_id))
                   from public.milk_lactation_periods l where l.id = w.lactation_id) as milk_lactation_periods
      from public.milk_weighing_records w
      where w.user_id = '${user.userId}' and w.date >= '${from}' and w.date <= '${to}' and w.hacienda_id = '${farm}'
      order by w.date desc limit ${RANGE_ROWS}) t;`;
  const script = [
    '\\timing on',
    '\\o /dev/null',
    ...Array.from({ length: ROUNDS }, () =>
      [
        'begin;',
        'set local role authenticated;',
        `select set_config('request.jwt.claims', '${claims}', true);`,
        statement,
        'commit;',
      ].join('\n'),
    ),
  ].join('\n');
  const out = execFileSync('psql', ['-X', '-q', cloud.db!], { input: script, encoding: 'utf8' });
  const times = [...out.matchAll(/Time: ([\d.]+) ms/g)].map((m) => Number(m[1]));
  // Each round prints five times: begin, set role, claims, the statement, commit.
  const sql = median(times.filter((_, i) => i % 5 === 3));
  const through = median(gateway);
  console.log(
    `milk range read of ${RANGE_ROWS} weighings with lactation and animal through the gateway: ${through.toFixed(1)} ms ratio ${(through / sql).toFixed(2)} (aim -)`,
  );
});
