// Prints one dashboard load in headless Chromium on a farm of 20,000 animals, 50,000 treatments,
// 50,000 ledger movements and 1,000 cows in milk, beside its reads alone, without the fold.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startSituationHarness, type SituationHarness } from './situation-harness/buildHarness';

const ROUNDS = 5;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let harness: SituationHarness | null = null;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  const fixtures = fileURLToPath(new URL('../../cloud/conformance/situation-fixtures', import.meta.url));
  harness = await startSituationHarness(['--extra-migrations', fixtures]);
  if (!harness) return;
  const account = await confirmedAccount(harness.cloud, 'grande');
  const farm = (await account.client.rpc('create_hacienda_with_check', { p_nombre: 'Grande' }))
    .data as string;
  // Seeded in the database as the user, past the gateway's statement time limit.
  const claims = JSON.stringify({ sub: account.userId, role: 'authenticated' });
  execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', harness.cloud.db!], {
    input: [
      'begin;',
      'set local role authenticated;',
      `select set_config('request.jwt.claims', '${claims}', true);`,
      `select public.conf_situation_seed('${farm}', 20000, 50000, 50000, 1000);`,
      'commit;',
      // Fresh planner statistics, as the database's own analyze gives them within a minute or so:
      // without them the first rounds' milk dashboard read ran into the statement time limit
      // while later rounds' did not, and the baseline, timed first in each round, took the wait.
      'analyze;',
    ].join('\n'),
    encoding: 'utf8',
  });
  browser = await launchBrowser({ width: 1280, height: 900 });
  page = await browser.context.newPage();
  await page.goto(`${harness.origin}/?view=none`);
  await page.getByText('Sin sesión').waitFor();
  const failed = await page.evaluate(
    ([e, p]) => window.situationHarness.signIn(e, p),
    [account.email, account.password],
  );
  if (failed) throw new Error(failed);
  await page.getByTestId('farm-ready').waitFor();
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

it('prints one dashboard load beside its reads alone', async () => {
  if (!harness) return;
  const time = (run: string) =>
    page.evaluate(async (which) => {
      const start = performance.now();
      if (which === 'load') {
        const data = await window.situationHarness.load({ primaryOwner: 'Grande' });
        if (data.context.totalAnimals !== 20_000) throw new Error(`${data.context.totalAnimals} animals`);
      } else await window.situationHarness.requestsOnly();
      return performance.now() - start;
    }, run);
  const loads: number[] = [];
  const reads: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    reads.push(await time('reads'));
    loads.push(await time('load'));
  }
  const load = median(loads);
  const alone = median(reads);
  console.log(
    `situation room data, one load of 20,000 animals, against its reads alone: ${load.toFixed(0)} ms ratio ${(load / alone).toFixed(2)} (aim <= 1.5)`,
  );
});
