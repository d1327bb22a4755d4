// Prints the demo data's insertion per kind beside plain inserts of the same rows, and the home
// screen's time from "/" to ready cards on a farm of 20,000 animals beside a plain read of its
// rows, each through the same client and gateway.
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, it } from 'vitest';
import { insertDemoDataWith, removeDemoDataWith, type DemoStorage } from '../demo/demoDataStore';
import type { DemoKind } from '../demo/demoPresets';
import { buildDemoDataset, daysAgoFrom, type DemoDataset } from '../demo/demoGenerator';
import { ANIMAL_COLUMNS } from '../core/animals/animalTypes';
import { buildPage } from './harness/buildPage';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary, startThrowawayCloud, type RunningCloud } from './harness/cloud';
import { demoOfferAnswered } from './harness/demoOffer';
import { serveStatic, type StaticServer } from './harness/staticServer';
import { confirmedAccount } from './farm-harness/buildHarness';

const ROUNDS = 5;
const DEMO_ROUNDS = 5;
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

type Client = Awaited<ReturnType<typeof confirmedAccount>>['client'];

/**
 * The rows a demo insertion writes, to the same tables in the same numbers, as plain inserts in
 * the same order of dependence: lots and animals (calves too, which the births make), then what
 * hangs off the herd, then the milk weighings. No function, no checks. The birth rows themselves
 * are left out: a client may write them only through the farm's birth functions.
 */
async function plainDemoWrite(client: Client, userId: string, farm: string, dataset: DemoDataset) {
  const scope = { user_id: userId, hacienda_id: farm };
  // Dates as the insertion reckons them, once per run: the row building costs both sides alike.
  const date = daysAgoFrom();
  const insert = (table: string, rows: object[], columns = 'id') =>
    must(client.from(table).insert(rows).select(columns)) as Promise<Record<string, string>[]>;
  const [, animals] = await Promise.all([
    insert(
      'lotes',
      [...new Set(dataset.animals.map((a) => a.current_lote))].map((nombre) => ({
        ...scope,
        nombre,
        color: '#10b981',
        tipo: 'custom',
        activo: true,
      })),
    ),
    insert(
      'animals',
      dataset.animals.map((a) => ({
        ...scope,
        code: a.code,
        display_name: a.display_name,
        animal_type: a.animal_type,
        sex: a.sex,
        status: 'activo',
        origin: a.origin,
        notes: '[DEMO]',
        breed: a.breed,
        current_lote: a.current_lote,
        birth_date: date(a.ageMonths * 30),
        entry_weight: a.entry_weight,
        current_weight: a.current_weight,
      })),
      'id, code',
    ),
  ]);
  const idOf = new Map(animals.map((a) => [a.code, a.id]));
  const milk = async () => {
    const lactations = await insert(
      'milk_lactation_periods',
      dataset.lactations.map((l) => ({
        ...scope,
        animal_id: idOf.get(l.code),
        calving_date: date(l.calvingDaysAgo),
        species: l.species,
        status: 'active',
        notes: '[DEMO]',
      })),
      'id, animal_id',
    );
    const lactationOf = new Map(lactations.map((l) => [l.animal_id, l.id]));
    await insert(
      'milk_weighing_records',
      dataset.lactations.flatMap((l) =>
        Array.from({ length: 20 }, (_, j) => ({
          ...scope,
          animal_id: idOf.get(l.code),
          lactation_id: lactationOf.get(idOf.get(l.code)!),
          date: date(j),
          am_liters: l.baseAm,
          pm_liters: l.basePm,
          calf_size: 'mediano',
          calf_present: true,
          milking_type: 'doble',
          notes: null,
        })),
      ),
    );
  };
  await Promise.all([
    insert(
      'sales',
      dataset.sales.map((s) => ({
        ...scope,
        fecha_inicio: date(s.daysAgo),
        fecha_cierre: date(s.daysAgo),
        litros: s.litros,
        tipo: s.tipo,
        precio_usd: s.precio_usd,
        precio_cop: s.precio_cop,
        tasa_bcv: s.tasa_bcv,
        tasa_p2p: s.tasa_p2p,
        tasa_cop: s.tasa_cop,
      })),
    ),
    insert(
      'treatments',
      dataset.treatments.map((t) => ({
        ...scope,
        fecha_aplicacion: date(t.daysAgo),
        cantidad: t.cantidad,
        lote: t.lote,
        tipo: t.tipo,
        medicamento: t.medicamento,
        dias_reaplicacion: t.dias_reaplicacion,
        fecha_proxima: date(t.daysAgo - t.dias_reaplicacion),
        validacion: t.validacion,
      })),
    ),
    insert(
      'inventory_movements',
      dataset.movements.map((m) => ({
        ...scope,
        date: date(m.daysAgo),
        quantity: m.quantity,
        lote: m.lote,
        owner: 'Propias',
        action: 'Entrada',
        observation: m.observation,
        animal_type: m.animal_type,
        sex: m.sex,
      })),
    ),
    milk(),
  ]);
}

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

it('prints insertDemoData per kind beside plain inserts of the same rows', async () => {
  if (!cloud) return;
  const { client, userId } = await confirmedAccount(cloud, 'demobench');
  const map = new Map<string, string>();
  const storage: DemoStorage = {
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, v),
    removeItem: (k) => void map.delete(k),
  };
  const freshFarm = async (name: string) =>
    (await must(client.rpc('create_hacienda_with_check', { p_nombre: name }))) as string;
  for (const kind of ['bufalo', 'vacuno', 'mixto'] as DemoKind[]) {
    const inserts: number[] = [];
    const plain: number[] = [];
    for (let round = 0; round < DEMO_ROUNDS; round++) {
      // Fresh farms each round, so no round finds an earlier one's codes or lots.
      const dataset = buildDemoDataset(kind);
      const baseFarm = await freshFarm(`Plano ${kind} ${round}`);
      plain.push(await timed(() => plainDemoWrite(client, userId, baseFarm, dataset)));
      // The plain rows' ear tags are freed for the demo's own.
      await must(
        client.from('animals').update({ deleted_at: new Date().toISOString() }).eq('hacienda_id', baseFarm),
      );
      const farm = await freshFarm(`Demo ${kind} ${round}`);
      inserts.push(await timed(() => insertDemoDataWith({ client, storage }, userId, farm, kind, dataset)));
      await removeDemoDataWith({ client, storage }, userId);
    }
    const insert = median(inserts);
    console.log(
      `insertDemoData ${kind}, against plain inserts of the same rows (${ms(median(plain))} ms): ${ms(insert)} ms ratio ${ratio(insert, median(plain))} (aim <= 1.5)`,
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
