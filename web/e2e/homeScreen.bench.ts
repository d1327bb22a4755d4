// Prints the demo data's insertion per kind and the home screen's time from "/" to ready cards on
// a farm of 20,000 animals, each beside a plain read of the same rows through the same gateway.
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, it } from 'vitest';
import { insertDemoDataWith, removeDemoDataWith, type DemoStorage } from '../demo/demoDataStore';
import type { DemoKind } from '../demo/demoPresets';
import { ANIMAL_COLUMNS } from '../core/animals/animalTypes';
import { buildPage } from './harness/buildPage';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary, startThrowawayCloud, type RunningCloud } from './harness/cloud';
import { demoOfferAnswered } from './harness/demoOffer';
import { serveStatic, type StaticServer } from './harness/staticServer';
import { confirmedAccount } from './farm-harness/buildHarness';

const ROUNDS = 5;
const DEMO_ROUNDS = 3;
const HERD = 20_000;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value: number) => value.toFixed(0);
const ratio = (value: number, base: number) => (value / base).toFixed(2);

const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
};

// Runs statements in the database directly, past the gateway's statement time limit.
const psql = (input: string) =>
  execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', cloud!.db!], { input, encoding: 'utf8' });

// Seeds in the database as the user.
function seedAsUser(userId: string, statement: string) {
  const claims = JSON.stringify({ sub: userId, role: 'authenticated' });
  psql(
    [
      'begin;',
      'set local role authenticated;',
      `select set_config('request.jwt.claims', '${claims}', true);`,
      statement,
      'commit;',
    ].join('\n'),
  );
}

async function timed(run: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

const DEMO_TABLES = [
  'animals',
  'sales',
  'treatments',
  'inventory_movements',
  'milk_lactation_periods',
  'milk_weighing_records',
  'births',
];

let site: StaticServer | null = null;
let cloud: RunningCloud | null = null;
let outDir = '';
let browser: Browser | null = null;

beforeAll(async () => {
  if (!cloudBinary()) return;
  outDir = await mkdtemp(join(tmpdir(), 'corralix-home-bench-'));
  site = await serveStatic(outDir);
  const fixtures = fileURLToPath(new URL('../../cloud/conformance/situation-fixtures', import.meta.url));
  cloud = await startThrowawayCloud(site.origin, ['--extra-migrations', fixtures]);
  if (!cloud) return;
  await buildPage({ outDir, cloudUrl: cloud.url, cloudKey: cloud.key, webEditionUrl: `${site.origin}/` });
});
afterAll(async () => {
  await browser?.close();
  await cloud?.stop();
  await site?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

it('prints insertDemoData per kind beside reading its rows back', async () => {
  if (!cloud) return;
  const { client, userId } = await confirmedAccount(cloud, 'demobench');
  const map = new Map<string, string>();
  const storage: DemoStorage = {
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, v),
    removeItem: (k) => void map.delete(k),
  };
  // The same rows, read back plainly: one request per table of the farm.
  const readBack = (farm: string) =>
    Promise.all(DEMO_TABLES.map((t) => must(client.from(t).select('*').eq('hacienda_id', farm))));
  for (const kind of ['bufalo', 'vacuno', 'mixto'] as DemoKind[]) {
    const inserts: number[] = [];
    const reads: number[] = [];
    for (let round = 0; round < DEMO_ROUNDS; round++) {
      // A fresh farm each round, so no round finds an earlier one's codes.
      const farm = await must(
        client.rpc('create_hacienda_with_check', { p_nombre: `Demo ${kind} ${round}` }),
      );
      inserts.push(await timed(() => insertDemoDataWith({ client, storage }, userId, farm as string, kind)));
      // A short read varies more on a busy machine than the insertion: the median of three.
      const backs: number[] = [];
      for (let i = 0; i < 3; i++) backs.push(await timed(() => readBack(farm as string)));
      reads.push(median(backs));
      await removeDemoDataWith({ client, storage }, userId);
    }
    const insert = median(inserts);
    console.log(
      `insertDemoData ${kind}, against reading its rows back: ${ms(insert)} ms ratio ${ratio(insert, median(reads))} (aim <= 2)`,
    );
  }
});

it('prints the time from "/" to ready cards on a farm of 20,000 animals beside a plain read of its rows', async () => {
  if (!cloud || !site) return;
  const account = await confirmedAccount(cloud, 'inicio');
  const { client, userId } = account;
  const farm = (await must(client.rpc('create_hacienda_with_check', { p_nombre: 'Grande' }))) as string;
  seedAsUser(userId, `select public.conf_situation_seed('${farm}', ${HERD}, 50000, 50000, 1000);`);
  // Fresh planner statistics, as the database's own analyze gives them within a minute or so:
  // whether that had run yet decided the plans the screen's reads got, not the screen.
  psql('analyze;');

  // The baseline: the dashboard's large lists, each read in one plain request, all at once.
  const from30 = new Date(Date.now() - 30 * 86_400_000).toISOString().slice(0, 10);
  const plainRead = () =>
    Promise.all([
      must(
        client
          .from('animals')
          .select(ANIMAL_COLUMNS)
          .eq('user_id', userId)
          .is('deleted_at', null)
          .eq('hacienda_id', farm)
          .order('code')
          .range(0, HERD - 1),
      ),
      must(client.from('treatments').select('*').eq('hacienda_id', farm).range(0, 49_999)),
      must(client.from('inventory_movements').select('*').eq('hacienda_id', farm).range(0, 49_999)),
      must(
        client
          .from('milk_weighing_records')
          .select('animal_id, date')
          .eq('hacienda_id', farm)
          .gte('date', from30),
      ),
    ]);

  browser = await launchBrowser({ width: 1440, height: 900 });
  await demoOfferAnswered(browser.context, userId);
  const page = await browser.context.newPage();
  await page.goto(site.origin);
  await page.getByLabel('Email', { exact: true }).fill(account.email);
  await page.getByLabel('Contraseña', { exact: true }).fill(account.password);
  await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
  await page.getByTestId('main-layout').waitFor({ timeout: 180_000 });

  const room = page.getByTestId('situation-room');
  // Ready: the head count is in the top bar and every layer shows its cards, no placeholder left.
  const toReadyCards = async () => {
    const start = performance.now();
    await page.reload();
    await room
      .getByTestId('sr-date-line')
      .filter({ hasText: /\d+ cabezas/ })
      .waitFor({ timeout: 180_000 });
    await room.locator('[data-ranking]').first().waitFor();
    await room.locator('[data-kpi] .sr-kpi-value').first().waitFor();
    if ((await room.locator('.sr-skeleton').count()) > 0)
      await room.locator('.sr-skeleton').first().waitFor({ state: 'detached' });
    return performance.now() - start;
  };
  await page.goto(`${site.origin}/#/`);
  await toReadyCards();
  const screens: number[] = [];
  const reads: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    reads.push(await timed(plainRead));
    screens.push(await toReadyCards());
  }
  const screen = median(screens);
  console.log(
    `home screen "/" to ready cards, 20,000 animals, against a plain read of its lists: ${ms(screen)} ms ratio ${ratio(screen, median(reads))} (aim <= 1.5)`,
  );
});
