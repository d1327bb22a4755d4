// Prints how long the page takes to open the record of an animal with 500 feed events and 500
// fattening weighings, and to run the four report joins over 2,000 animals, in headless Chromium.
// Each is timed inside the page beside plain requests, through the page's own client and all at
// once, of the rows it reads: the record's (the animal, whether it has events and which sections
// have rows; the weighing section's two lists) and, for the joins, one value per animal in the
// same batches of 500.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startFichaHarness, type FichaHarness } from './ficha-harness/buildHarness';

const ROUNDS = 5;
const HERD = 2_000;

let harness: FichaHarness;
let browser: Browser;
let page: Page;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

beforeAll(async () => {
  if (!cloudBinary()) return;
  harness = (await startFichaHarness())!;
  browser = await launchBrowser();
  page = await browser.context.newPage();
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

it.skipIf(!cloudBinary())('open a busy record and run the report joins over 2,000 animals', async () => {
  const account = await confirmedAccount(harness.cloud, 'bench');
  const { client: db, userId } = account;
  const must = async <T>(request: PromiseLike<{ data: T; error: { message: string } | null }>) => {
    const { data, error } = await request;
    if (error) throw new Error(error.message);
    return data;
  };
  const farm = (await must(db.rpc('create_hacienda_with_check', { p_nombre: 'Hato grande' }))) as string;
  const scoped = (row: Record<string, unknown>) => ({ user_id: userId, hacienda_id: farm, ...row });
  const herd = (await must(
    db
      .from('animals')
      .insert(Array.from({ length: HERD }, (_, i) => scoped({ code: `H-${i}`, sex: 'hembra' })))
      .select('id'),
  )) as { id: string }[];
  const ids = herd.map((a) => a.id);
  const cow = ids[0];
  const day = (i: number) => new Date(Date.UTC(2020, 0, 1) + i * 86_400_000).toISOString().slice(0, 10);
  await must(
    db.from('animal_events').insert(
      Array.from({ length: 500 }, (_, i) =>
        scoped({
          animal_id: cow,
          event_type: i % 2 ? 'note' : 'health_observation',
          occurred_at: day(i),
          source_module: 'ficha',
          notes: `Nota ${i}`,
        }),
      ),
    ),
  );
  const ceba = (await must(
    db
      .from('ceba_animals')
      .insert(scoped({ animal_uuid: cow, entry_weight: 200 }))
      .select('id')
      .single(),
  )) as {
    id: string;
  };
  await must(
    db
      .from('ceba_weighings')
      .insert(
        Array.from({ length: 500 }, (_, i) =>
          scoped({ animal_id: ceba.id, date: day(i), weight: 200 + i * 0.5 }),
        ),
      ),
  );
  // One weighing per other animal of the herd, for the last-weight join; the cow's weighings are
  // her 500 fattening ones.
  await must(
    db.from('animal_events').insert(
      ids.slice(1).map((id, i) =>
        scoped({
          animal_id: id,
          event_type: 'weighing',
          source_module: 'ceba',
          occurred_at: day(i % 700),
          payload: { weight: 300 + (i % 50) },
        }),
      ),
    ),
  );

  const gatewayTimeline: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const t0 = performance.now();
    await must(
      db
        .from('animal_events')
        .select('*')
        .eq('animal_id', cow)
        .order('occurred_at', { ascending: false })
        .limit(500),
    );
    gatewayTimeline.push(performance.now() - t0);
  }
  const gatewayBatch: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const t0 = performance.now();
    await must(db.from('animals').select('id, current_lote, status').in('id', ids.slice(0, 500)));
    gatewayBatch.push(performance.now() - t0);
  }

  await page.goto(harness.origin);
  await page.getByText('Sin sesión').waitFor();
  await page.evaluate(([e, p]) => window.fichaHarness.signIn(e, p), [account.email, account.password]);
  await page.getByTestId('active-farm').getByText('Hato grande').waitFor();

  // Each screen is timed inside the page, from the call or the click until what it shows is in the
  // document and laid out, beside the plain reads of the rows it shows through the page's own
  // client, timed the same way.
  const openMs: number[] = [];
  const weighingsMs: number[] = [];
  const recordReads: number[] = [];
  const weighingReads: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    recordReads.push(await page.evaluate((id) => window.fichaHarness.timeRecordReads(id), cow));
    openMs.push(await page.evaluate((id) => window.fichaHarness.timeOpen(id), cow));
    weighingReads.push(
      await page.evaluate(([id, c]) => window.fichaHarness.timeWeighingReads(id, c), [cow, ceba.id]),
    );
    weighingsMs.push(await page.evaluate(() => window.fichaHarness.timeWeighingTab(500)));
    await page.getByRole('button', { name: 'Cerrar ficha' }).click();
    await page.getByTestId('ficha-open').getByText('cerrada').waitFor();
  }
  const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`# load average ${load()}`);

  const joins: Record<string, number>[] = [];
  const joinReads: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    joinReads.push(await page.evaluate((all) => window.fichaHarness.timeJoinReads(all), ids));
    joins.push(await page.evaluate((all) => window.fichaHarness.timeJoins(all), ids));
  }

  // One figure line each: name: value unit ratio R (aim A), against the plain reads of the rows
  // it shows through the page's own client.
  const timeline = median(gatewayTimeline);
  const batch = median(gatewayBatch);
  const figure = (name: string, value: number, baseline: number) =>
    console.log(`${name}: ${value.toFixed(1)} ms ratio ${(value / baseline).toFixed(2)} (aim <= 1.5)`);
  figure('animal record, open with 500 feed events', median(openMs), median(recordReads));
  figure('animal record, weighing section with 500 weighings', median(weighingsMs), median(weighingReads));
  console.log(`# one plain read of the 500 feed events: ${timeline.toFixed(1)} ms`);
  console.log(`# one plain read of 500 animals from Node: ${batch.toFixed(1)} ms`);
  for (const key of Object.keys(joins[0])) {
    figure(
      `report join ${key}, ${HERD} animals in 4 batches of 500`,
      median(joins.map((j) => j[key])),
      median(joinReads),
    );
  }
});
