// Prints how long the health screen takes to load and sort a plan of 50,000 entries and to
// change its status filter in headless Chromium, and the gateway's 50,000-row read beside the
// same SQL run directly in the cloud's database.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startHealthHarness, type HealthHarness } from './health-harness/buildHarness';

const ENTRIES = 50_000;
const ROUNDS = 5;
const COLUMNS =
  'id, fecha_aplicacion, cantidad, lote, tipo, medicamento, dias_reaplicacion, fecha_proxima, validacion, animal_id, animal_code, diagnostico, descripcion';

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let harness: HealthHarness;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  if (!cloudBinary()) return;
  harness = (await startHealthHarness())!;
  browser = await launchBrowser();
  page = await browser.context.newPage();
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

it.skipIf(!cloudBinary())(
  'load and filter 50,000 plan entries: page, gateway and SQL',
  async () => {
    const db = harness.cloud.db;
    if (!db) throw new Error('the cloud did not say where its database is');
    const account = await confirmedAccount(harness.cloud, 'bench');
    const { client, userId } = account;
    const created = await client.rpc('create_hacienda_with_check', { p_nombre: 'Plan grande' });
    if (created.error) throw new Error(created.error.message);
    const farm = created.data as string;
    // Seeded in one statement; the dates spread over two years around today.
    execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', db], {
      input: `insert into public.treatments (user_id, hacienda_id, fecha_aplicacion, fecha_proxima, cantidad, lote, tipo, medicamento, dias_reaplicacion, validacion)
        select '${userId}', '${farm}', current_date - (i % 365), current_date - (i % 365) + 90, 1 + i % 40,
               (array['Mautas','Secas','Becerros','Toros'])[1 + i % 4],
               (array['Vacuna','Vitaminas','Desparacitante'])[1 + i % 3], 'Aftosa', 90, i % 3 = 0
        from generate_series(1, ${ENTRIES}) i;`,
      encoding: 'utf8',
    });

    const gatewayMs: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const t0 = performance.now();
      const { data, error } = await client
        .from('treatments')
        .select(COLUMNS)
        .eq('user_id', userId)
        .is('deleted_at', null)
        .eq('hacienda_id', farm)
        .order('fecha_aplicacion', { ascending: false })
        .range(0, ENTRIES - 1);
      gatewayMs.push(performance.now() - t0);
      if (error || data?.length !== ENTRIES)
        throw new Error(`gateway answered ${error?.message ?? data?.length}`);
    }

    // The same statement under the same role and claims, timed inside one psql session.
    const claims = JSON.stringify({ sub: userId, role: 'authenticated' });
    const statement = `select coalesce(json_agg(t), '[]') from (select ${COLUMNS} from public.treatments where user_id = '${userId}' and deleted_at is null and hacienda_id = '${farm}' order by fecha_aplicacion desc limit ${ENTRIES}) t;`;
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
    const out = execFileSync('psql', ['-X', '-q', db], { input: script, encoding: 'utf8' });
    const times = [...out.matchAll(/Time: ([\d.]+) ms/g)].map((m) => Number(m[1]));
    const sqlMs = times.filter((_, i) => i % 5 === 3);

    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    await page.evaluate(([e, p]) => window.healthHarness.signIn(e, p), [account.email, account.password]);
    // The screen itself, drawn with the whole plan loaded: the first page of rows shows.
    await page.getByTestId('plan-row').first().waitFor({ timeout: 120_000 });
    const runs: { loadMs: number; filterMs: number; count: number; kept: number }[] = [];
    for (let round = 0; round < ROUNDS; round++)
      runs.push(await page.evaluate(() => window.healthHarness.timePlan()));
    if (runs.some((r) => r.count !== ENTRIES)) throw new Error('the page did not load the whole plan');
    // A filter change on the screen, until the table shows the overdue entries only.
    const t0 = Date.now();
    await page.getByRole('button', { name: 'Vencidos', exact: true }).click();
    await page.waitForFunction(() => {
      const dots = [...document.querySelectorAll('[data-testid="plan-row"] [data-urgency]')];
      return dots.length > 0 && dots.every((dot) => dot.getAttribute('data-urgency') === 'danger');
    });
    const screenFilterMs = Date.now() - t0;

    const gateway = median(gatewayMs);
    const sql = median(sqlMs);
    const load = median(runs.map((r) => r.loadMs));
    const filter = median(runs.map((r) => r.filterMs));
    console.log(
      [
        `health plan benchmark (${ENTRIES} entries, median of ${ROUNDS})`,
        `  gateway read (Node):                  ${gateway.toFixed(1)} ms`,
        `  same SQL direct (JSON built in the database): ${sql.toFixed(1)} ms`,
        `  ratio gateway / SQL:                  ${(gateway / sql).toFixed(2)}`,
        `  page load and sort (Chromium):        ${load.toFixed(1)} ms  (${(load / gateway).toFixed(2)}x the gateway)`,
        `  page status filter change (Chromium): ${filter.toFixed(1)} ms  (${runs[0].kept} kept)`,
        `  screen filter click to table (Chromium, one run): ${screenFilterMs} ms`,
      ].join('\n'),
    );
    console.log(
      `health plan, ${ENTRIES} entries read through the gateway: ${gateway.toFixed(1)} ms ratio ${(gateway / sql).toFixed(2)} (aim -)`,
    );
    console.log(
      `health plan, ${ENTRIES} entries loaded in the page: ${load.toFixed(1)} ms ratio ${(load / gateway).toFixed(2)} (aim -)`,
    );
  },
  300_000,
);
