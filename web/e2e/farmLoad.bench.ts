// Prints how long the page takes to load and search a farm of 20,000 animals in headless
// Chromium, beside the gateway's own time for the same list request from Node.
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ANIMAL_COLUMNS } from '../core/animals/animalTypes';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount, startFarmHarness, type FarmHarness } from './farm-harness/buildHarness';

const HERD = 20_000;
const ROUNDS = 5;

let harness: FarmHarness;
let browser: Browser;
let page: Page;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

beforeAll(async () => {
  if (!cloudBinary()) return;
  harness = (await startFarmHarness())!;
  browser = await launchBrowser();
  page = await browser.context.newPage();
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

it.skipIf(!cloudBinary())(
  'load and search 20,000 animals: page and gateway',
  async () => {
    const account = await confirmedAccount(harness.cloud, 'bench');
    const { client, userId } = account;
    const created = await client.rpc('create_hacienda_with_check', { p_nombre: 'Hato grande' });
    if (created.error) throw new Error(created.error.message);
    const farm = created.data as string;
    // Parts of 1,000: the database client lists an insert's columns in time that grows with the
    // square of its rows, and a long part kept this thread from noticing the gateway close an
    // idle connection, which the next insert then used.
    for (let i = 0; i < HERD; i += 1000) {
      const rows = Array.from({ length: 1000 }, (_, j) => ({
        user_id: userId,
        hacienda_id: farm,
        code: `H-${String(i + j).padStart(5, '0')}`,
        display_name: `Vaca ${i + j}`,
        breed: (i + j) % 2 ? 'Murrah' : 'Brahman',
        chip_code: `98200${String(i + j).padStart(7, '0')}`,
      }));
      const { error } = await client.from('animals').insert(rows);
      if (error) throw new Error(error.message);
    }

    const gatewayMs: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const t0 = performance.now();
      const { data, error } = await client
        .from('animals')
        .select(ANIMAL_COLUMNS)
        .eq('user_id', userId)
        .is('deleted_at', null)
        .eq('hacienda_id', farm)
        .order('code', { ascending: true })
        .range(0, HERD - 1);
      gatewayMs.push(performance.now() - t0);
      if (error || data?.length !== HERD)
        throw new Error(`gateway answered ${error?.message ?? data?.length}`);
    }

    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    await page.evaluate(([e, p]) => window.harness.signIn(e, p), [account.email, account.password]);
    await page.getByTestId('active-farm').getByText('Hato grande').waitFor();
    const pageRuns: { loadMs: number; searchMs: number; count: number }[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      // Each round starts from an empty cache, as after a sign-in or an invalidation.
      pageRuns.push(
        await page.evaluate(async () => {
          window.harness.clearCache();
          return window.harness.timeLoadAndSearch('vaca 1999');
        }),
      );
    }
    if (pageRuns.some((r) => r.count !== HERD)) throw new Error('the page did not load the whole farm');

    const gateway = median(gatewayMs);
    const load = median(pageRuns.map((r) => r.loadMs));
    const searchMs = median(pageRuns.map((r) => r.searchMs));
    console.log(
      [
        `farm load benchmark (${HERD} animals, median of ${ROUNDS})`,
        `  gateway list request (Node):        ${gateway.toFixed(1)} ms`,
        `  page loadAnimals (Chromium):        ${load.toFixed(1)} ms  (${(load / gateway).toFixed(2)}x the gateway)`,
        `  page searchAnimals, cached (Chromium): ${searchMs.toFixed(2)} ms`,
      ].join('\n'),
    );
    console.log(
      `farm load, ${HERD} animals in the page: ${load.toFixed(1)} ms ratio ${(load / gateway).toFixed(2)} (aim -)`,
    );
  },
  300_000,
);
