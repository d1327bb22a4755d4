// The dashboard's data, settings and monthly reports in headless Chromium against the local cloud.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startSituationHarness, type SituationHarness } from './situation-harness/buildHarness';
import type { SituationRoomData } from '../modules/SituationRoom/data/situationTypes';

// The local calendar day n days from now, yyyy-mm-dd.
function day(offset: number): string {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
};

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

// Pages of one browser share the stored session: sign in only where the page has none.
async function ensureSignedIn(page: Page, account: Account) {
  await page.getByText('Sin sesión').or(page.getByTestId('farm-ready')).first().waitFor();
  if (await page.getByText('Sin sesión').isVisible())
    expect(
      await page.evaluate(
        ([e, p]) => window.situationHarness.signIn(e, p),
        [account.email, account.password],
      ),
    ).toBeNull();
  await page.getByTestId('farm-ready').waitFor();
}

async function signedInPage(browser: Browser, harness: SituationHarness, account: Account, view: string) {
  const page = await browser.context.newPage();
  await page.goto(`${harness.origin}/?view=${view}`);
  await ensureSignedIn(page, account);
  return page;
}

async function cow(db: SupabaseClient, user: string, farm: string, code: string, extra = {}) {
  const row = (await must(
    db
      .from('animals')
      .insert({ user_id: user, hacienda_id: farm, code, sex: 'hembra', status: 'activo', ...extra })
      .select('id')
      .single(),
  )) as { id: string };
  return row.id;
}

// A farm with rows in the dashboard's inputs, for one account.
async function seedFarm(db: SupabaseClient, user: string, name: string) {
  const farm = (await must(db.rpc('create_hacienda_with_check', { p_nombre: name }))) as string;
  const ids: string[] = [];
  for (const code of ['V-01', 'V-02', 'V-03', 'V-04']) ids.push(await cow(db, user, farm, code));
  await cow(db, user, farm, 'V-09', { status: 'muerto' });
  const scoped = { user_id: user, hacienda_id: farm };
  await must(
    db.from('inventory_movements').insert([
      { ...scoped, date: day(-40), quantity: 50, owner: 'La Esperanza', action: 'Entrada' },
      { ...scoped, date: day(-20), quantity: 3, owner: 'La Esperanza', action: 'Nacimiento' },
      { ...scoped, date: day(-5), quantity: 3, owner: 'La Esperanza', action: 'Muerte' },
      { ...scoped, date: day(-5), quantity: 10, owner: 'Vecino', action: 'Entrada' },
    ]),
  );
  const old = await cow(db, user, farm, 'V-05');
  await must(db.rpc('register_animal_death', { p_animal_id: ids[3], p_date: day(-3) }));
  await must(db.rpc('register_animal_death', { p_animal_id: old, p_date: day(-45) }));
  await must(
    db.from('treatments').insert([
      { ...scoped, lote: 'A', fecha_proxima: day(-2), validacion: false },
      { ...scoped, lote: 'B', fecha_proxima: day(0), validacion: false },
      { ...scoped, lote: 'C', fecha_proxima: day(-9), validacion: true },
    ]),
  );
  await must(
    db.from('documents').insert([
      { ...scoped, title: 'Guía', type: 'expirable', expiry_date: day(-1) },
      { ...scoped, title: 'Permiso', type: 'expirable', expiry_date: day(10) },
      { ...scoped, title: 'Registro', type: 'expirable', expiry_date: day(90) },
    ]),
  );
  for (const [i, id] of ids.slice(0, 3).entries()) {
    const lactation = (await must(
      db
        .from('milk_lactation_periods')
        .insert({ ...scoped, animal_id: id, calving_date: day(-100) })
        .select('id')
        .single(),
    )) as { id: string };
    // V-03 has no weighing in the last 30 days.
    const dates = i === 2 ? [day(-40)] : [day(-1), day(-2), day(-10)];
    for (const date of dates)
      await must(
        db.from('milk_weighing_records').insert({
          ...scoped,
          animal_id: id,
          lactation_id: lactation.id,
          date,
          am_liters: 6 + i,
          pm_liters: 4,
        }),
      );
  }
  await must(
    db.from('ceba_animals').insert(
      [
        { tag_number: 'T-1', practical_code: 'C1', current_lote: 'Engorde', entry_date: day(-60) },
        { tag_number: 'T-2', current_lote: 'Engorde', entry_date: day(-30), entry_weight: 250 },
        { tag_number: 'T-3', status: 'muerto', entry_date: day(-90), exit_date: day(-4) },
        {
          tag_number: 'T-4',
          status: 'muerto',
          animal_uuid: ids[3],
          entry_date: day(-90),
          exit_date: day(-3),
        },
      ].map((row) => ({
        ...scoped,
        practical_code: null,
        current_lote: null,
        status: 'activo',
        exit_date: null,
        animal_uuid: null,
        entry_weight: 200,
        ...row,
      })),
    ),
  );
  const ceba = (await must(db.from('ceba_animals').select('id, tag_number').eq('hacienda_id', farm))) as {
    id: string;
    tag_number: string;
  }[];
  const t1 = ceba.find((c) => c.tag_number === 'T-1')!.id;
  await must(db.from('ceba_weighings').insert({ ...scoped, animal_id: t1, date: day(0), weight: 260 }));
  return { farm, ids };
}

describe.skipIf(!cloudBinary())('the dashboard against the local cloud', () => {
  let harness: SituationHarness;
  let browser: Browser;
  let ana: Account;
  let beto: Account;
  let dir = '';
  let herCows: string[] = [];
  const pages: Page[] = [];

  beforeAll(async () => {
    harness = (await startSituationHarness())!;
    ana = await confirmedAccount(harness.cloud, 'tablero');
    beto = await confirmedAccount(harness.cloud, 'vecino');
    herCows = (await seedFarm(ana.client, ana.userId, 'Hacienda La Esperanza')).ids;
    // His farm holds the same kind of rows; none of them may count for her.
    await seedFarm(beto.client, beto.userId, 'Hacienda La Esperanza');
    dir = await mkdtemp(join(tmpdir(), 'corralix-situation-'));
    browser = await launchBrowser({ width: 1280, height: 900 });
  }, 240_000);
  afterEach(async (context) => {
    if (context.task.result?.state === 'fail')
      for (const [i, page] of pages.entries())
        await page.screenshot({ path: `${artifactsDir()}situation-failed-${i}.png`, fullPage: true });
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it('computes the whole record of a seeded farm, the golden reviewed by hand', async () => {
    const page = await signedInPage(browser, harness, ana, 'none');
    pages.push(page);
    const data = (await page.evaluate(() =>
      window.situationHarness.load({ kpiPeriod: '30d', primaryOwner: 'La Esperanza' }),
    )) as SituationRoomData;
    const { lastUpdated, ...context } = data.context;
    expect(Date.now() - Date.parse(lastUpdated)).toBeLessThan(120_000);
    expect(context).toEqual({ totalAnimals: 6, activeAnimals: 50, totalLactating: 3, totalInCeba: 2 });
    expect(data.alerts).toEqual(GOLDEN_ALERTS);
    expect(data.kpis).toEqual(GOLDEN_KPIS);
    expect(data.rankings).toEqual(goldenRankings(herCows));
  });

  it('settings: the first save creates the row, off then on leaves nothing to save, refusals and failed loads', async () => {
    const page = await signedInPage(browser, harness, ana, 'settings');
    pages.push(page);
    const save = page.getByRole('button', { name: 'Guardar cambios' });
    const mortality = page.getByRole('switch', { name: 'Mortalidad últimos 30d' });
    await page.getByRole('heading', { name: 'Situation Room' }).waitFor();
    expect(await save.isDisabled()).toBe(true);
    await mortality.click();
    await page.getByText('Cambios sin guardar').waitFor();
    await mortality.click();
    await expect.poll(() => page.getByText('Cambios sin guardar').count()).toBe(0);
    expect(await save.isDisabled()).toBe(true);

    const stored = async () =>
      (await must(ana.client.from('user_settings').select('situation_room_config, hacienda_nombre'))) as {
        situation_room_config: { alerts: Record<string, unknown>; default_op_mode: string } | null;
        hacienda_nombre: string | null;
      }[];
    const before = await stored();
    await mortality.click();
    await page.getByRole('button', { name: 'Ceba' }).click();
    await save.click();
    await page.getByText('ok: Configuración de Situation Room guardada').waitFor();
    const after = await stored();
    expect(after).toHaveLength(1);
    expect(after[0].situation_room_config).toMatchObject({
      default_op_mode: 'ceba',
      alerts: { mortality_30d: false },
    });
    // A row that existed keeps its other columns; one that did not was created by this save.
    if (before.length === 1) expect(after[0].hacienda_nombre).toBe(before[0].hacienda_nombre);
    expect(await save.isDisabled()).toBe(true);
    await page.screenshot({ path: `${artifactsDir()}situation-settings.png` });

    // A refused save keeps the change and says so.
    await page.route('**/rest/v1/user_settings**', (route) =>
      route.request().method() === 'GET'
        ? route.continue()
        : route.fulfill({
            status: 403,
            contentType: 'application/json',
            body: JSON.stringify({ code: '42501', message: 'permission denied', details: null, hint: null }),
          }),
    );
    await page.getByRole('switch', { name: 'Top GDP ceba' }).click();
    await save.click();
    // The database's refusal reads as what to do, never as its own text.
    await page.getByText('error: No tienes permiso para hacer esto.').waitFor();
    await page.getByText('Cambios sin guardar').waitFor();
    expect(await save.isDisabled()).toBe(false);
    await page.unroute('**/rest/v1/user_settings**');

    // A read that fails says so, not in the database's words, and never lets the defaults be
    // saved over the row.
    await page.route('**/rest/v1/user_settings**', (route) =>
      route.fulfill({
        status: 500,
        contentType: 'application/json',
        body: JSON.stringify({ code: 'XX000', message: 'lectura rota', details: null, hint: null }),
      }),
    );
    await page.reload();
    await ensureSignedIn(page, ana);
    await page.getByRole('alert').filter({ hasText: 'No se pudo leer la configuración' }).waitFor();
    expect(await page.getByText('lectura rota').count()).toBe(0);
    await page.getByRole('switch', { name: 'Top GDP ceba' }).click();
    await page.getByText('Cambios sin guardar').waitFor();
    expect(await save.isDisabled()).toBe(true);
    await page.unroute('**/rest/v1/user_settings**');
    expect((await stored())[0].situation_room_config).toMatchObject({ default_op_mode: 'ceba' });
  });

  it('after "Ocultar guía" a remount asks the gateway for no count; "Primeros pasos" asks again', async () => {
    const account = await confirmedAccount(harness.cloud, 'guia');
    await must(account.client.rpc('create_hacienda_with_check', { p_nombre: 'Mi Hacienda' }));
    // The checklist's counts are the only HEAD requests of the page, one per table.
    const countsFrom = (mark: number) =>
      harness.cloud
        .log()
        .slice(mark)
        .split('\n')
        .filter((line) => line.startsWith('{'))
        .map((line) => JSON.parse(line) as { msg: string; method?: string; path?: string })
        .filter((e) => e.msg === 'request' && e.method === 'HEAD')
        .map((e) => e.path);
    // Its own browser: the shared one is signed in as another account.
    const own = await launchBrowser({ width: 1024, height: 768 });
    const visit = await own.context.newPage();
    const mark = harness.cloud.log().length;
    await visit.goto(`${harness.origin}/?view=checklist`);
    await ensureSignedIn(visit, account);
    await visit.getByText('1 de 5 completados').waitFor();
    expect(countsFrom(mark)).toContain('/rest/v1/treatments');

    await visit.getByRole('button', { name: 'Ocultar guía' }).click();
    const remount = harness.cloud.log().length;
    await visit.reload();
    await visit.getByRole('button', { name: 'Primeros pasos' }).waitFor();
    await visit.getByRole('button', { name: 'Primeros pasos' }).click();
    await visit.getByText('1 de 5 completados').waitFor();
    await expect.poll(() => countsFrom(remount).length).toBeGreaterThanOrEqual(3);
    // Only the reopened checklist counted: one request per table since the remount.
    expect(countsFrom(remount).sort()).toEqual(['/rest/v1/animals', '/rest/v1/sales', '/rest/v1/treatments']);
    await own.close();
  });

  it('reports: financial then production on the cover, PDF pages in both orientations, one section as JPG', async () => {
    const page = await signedInPage(browser, harness, ana, 'reports');
    pages.push(page);
    const scoped = {
      user_id: ana.userId,
      hacienda_id: ((await must(ana.client.from('haciendas').select('id'))) as { id: string }[])[0].id,
    };
    await must(
      ana.client.from('sales').insert(
        Array.from({ length: 40 }, (_, i) => ({
          ...scoped,
          fecha_inicio: day(-i % 10),
          fecha_cierre: day(-i % 10),
          litros: 100 + i,
          precio_usd: 0.5,
        })),
      ),
    );
    await page.getByRole('button', { name: 'Informes' }).click();
    await page.getByRole('heading', { name: 'Generador de Informes' }).waitFor();
    await page.getByRole('checkbox', { name: /Estado Financiero/ }).click();
    await page.getByRole('checkbox', { name: /Produccion Mensual/ }).click();
    await page.getByText('2 de 6 secciones').waitFor();
    await page.getByRole('button', { name: 'Generar informe consolidado' }).click();
    await page.getByText('Carta vertical · 2 secciones consolidadas').waitFor();
    expect(await page.getByTestId('report-cover-entry').allInnerTexts()).toEqual([
      expect.stringContaining('Estado Financiero'),
      expect.stringContaining('Produccion Mensual'),
    ]);

    for (const [orientation, button] of [
      ['portrait', 'Vertical'],
      ['landscape', 'Horizontal'],
    ] as const) {
      await page.getByRole('button', { name: button, exact: true }).click();
      await page.getByText(`Carta ${button.toLowerCase()}`).first().waitFor();
      const { width, height } = (await page.getByTestId('report-preview').boundingBox())!;
      // The preview laid at page width on letter pages (215.9 × 279.4 mm), cut into page-high slices.
      const pageHeight = orientation === 'portrait' ? (width * 279.4) / 215.9 : (width * 215.9) / 279.4;
      const expectedPages = Math.ceil(Math.round(height) / pageHeight - 1e-6);
      const [download] = await Promise.all([
        page.waitForEvent('download', { timeout: 120_000 }),
        page.getByRole('button', { name: 'PDF', exact: true }).click(),
      ]);
      expect(download.suggestedFilename()).toBe(`informe_consolidado_2_${day(0)}.pdf`);
      const file = join(dir, `${orientation}.pdf`);
      await download.saveAs(file);
      const info = execFileSync('pdfinfo', [file]).toString();
      expect(Number(/Pages:\s+(\d+)/.exec(info)![1]), info).toBe(expectedPages);
      execFileSync('pdftoppm', [
        '-png',
        '-r',
        '50',
        '-f',
        '1',
        '-l',
        '1',
        file,
        `${artifactsDir()}situation-report-${orientation}`,
      ]);
    }

    await page.getByRole('button', { name: '← Elegir otras secciones' }).click();
    await page.getByRole('checkbox', { name: /Informe Sanitario/ }).click();
    await page.getByRole('button', { name: 'Generar informe consolidado' }).click();
    await page.getByTestId('report-section-page').first().waitFor();
    const [jpg] = await Promise.all([
      page.waitForEvent('download', { timeout: 120_000 }),
      page.getByRole('button', { name: 'JPG', exact: true }).click(),
    ]);
    expect(jpg.suggestedFilename()).toBe(`informe_sanitario_${day(0)}.jpg`);
    const jpgFile = join(dir, 'one.jpg');
    await jpg.saveAs(jpgFile);
    expect([...(await readFile(jpgFile)).subarray(0, 2)]).toEqual([0xff, 0xd8]);

    // A refused sales read leaves no preview, says the report could not be made, and offers it again.
    await page.route('**/rest/v1/sales**', (route) =>
      route.fulfill({
        status: 500,
        contentType: 'application/json',
        body: JSON.stringify({ code: 'XX000', message: 'ventas rotas', details: null, hint: null }),
      }),
    );
    await page.getByRole('button', { name: '← Elegir otras secciones' }).click();
    await page.getByRole('checkbox', { name: /Produccion Mensual/ }).click();
    await page.getByRole('checkbox', { name: /Informe Sanitario/ }).click();
    await page.getByRole('button', { name: 'Generar informe consolidado' }).click();
    const failed = page.getByRole('alert').filter({ hasText: 'No se pudo generar el informe' });
    await failed.waitFor();
    expect(await failed.innerText()).not.toMatch(/ventas rotas|XX000/);
    expect(await page.getByTestId('report-preview').count()).toBe(0);
    await page.unroute('**/rest/v1/sales**');
    await failed.getByRole('button', { name: 'Reintentar' }).click();
    await page.getByTestId('report-preview').waitFor();
  });
});

// Reviewed by hand against the seed above (period 30d): V-01 and V-02 give 10 and 11 L on the
// last 1, 2 and 10 days, V-03 12 L 40 days ago; T-1 gains 60 kg in 60 days, T-2 is unweighed.
const alert = (key: string, severity: string, count: number, meta: string, cta: string) => ({
  key,
  severity,
  count,
  meta,
  cta,
});
const GOLDEN_ALERTS = {
  treatments_overdue: alert('treatments_overdue', 'danger', 1, 'Próxima dosis vencida', 'Revisar'),
  cows_open_no_heat: alert('cows_open_no_heat', 'ok', 0, '>60 días post-parto', 'Al día'),
  pregnancy_no_diagnosis: alert('pregnancy_no_diagnosis', 'ok', 0, '>45 días del servicio', 'Al día'),
  animals_no_weighing: alert('animals_no_weighing', 'warn', 1, '>30 días sin pesaje', 'Pesar'),
  documents_expiring: alert('documents_expiring', 'danger', 2, '1 vencido · 1 por vencer', 'Renovar'),
  // V-04 in the death table and as the linked T-4 counts once; T-3 has no link; V-05 is too old.
  mortality_30d: alert('mortality_30d', 'danger', 2, 'Tasa 4.0%', 'Ver'),
};
const GOLDEN_KPIS = {
  milk_per_day: {
    key: 'milk_per_day',
    num: 2.1,
    unit: 'Lts/día',
    formatted: '2',
    delta: 425,
    dir: 'up',
    pct: 5,
    sparkline: [0, 0, 0, 0, 0, 21, 0, 42],
    subtitle: '3 vacas · producción prom 30d',
  },
  gdp_ceba: {
    key: 'gdp_ceba',
    num: 0.5,
    unit: 'Kg/día',
    formatted: '0.50',
    delta: 0,
    dir: 'flat',
    pct: 63,
    sparkline: [0, 1, 1, 1, 1, 1, 1, 1],
    subtitle: '2 animales en ceba',
  },
  pregnancy_rate: {
    key: 'pregnancy_rate',
    num: 0,
    unit: '%',
    formatted: '0',
    delta: 0,
    dir: 'flat',
    pct: 0,
    sparkline: [0, 0, 0, 0, 0, 0, 0, 0],
    subtitle: 'meta 70% · 0/0 palpadas',
  },
};
const goldenRankings = (cows: string[]) => {
  const c1 = { code: 'C1', name: 'vacuno · Engorde', val: '1.00', unit: 'kg/d' };
  const none = (key: string) => ({ key, totalAvailable: 0, rows: [] });
  return {
    top_milk_producers: {
      key: 'top_milk_producers',
      totalAvailable: 2,
      rows: [
        { rank: 1, code: 'V-02', name: 'vacuno', val: '11.0', unit: 'L', pct: 100, animalId: cows[1] },
        { rank: 2, code: 'V-01', name: 'vacuno', val: '10.0', unit: 'L', pct: 91, animalId: cows[0] },
      ],
    },
    top_gdp_ceba: { key: 'top_gdp_ceba', totalAvailable: 1, rows: [{ rank: 1, ...c1, pct: 100 }] },
    bottom_gdp_ceba: {
      key: 'bottom_gdp_ceba',
      totalAvailable: 1,
      rows: [{ rank: 1, ...c1, pct: 100, down: true }],
    },
    cull_candidates: none('cull_candidates'),
    best_mothers: none('best_mothers'),
    ceba_days_by_lote: {
      key: 'ceba_days_by_lote',
      totalAvailable: 1,
      rows: [{ rank: 1, code: 'Engorde', name: '2 animales', val: '45', unit: 'd prom', pct: 100 }],
    },
  };
};

describe.skipIf(!cloudBinary())('the dashboard on a cloud that caps each answer at two rows', () => {
  let harness: SituationHarness;
  let browser: Browser;

  beforeAll(async () => {
    harness = (await startSituationHarness(['--max-rows', '2']))!;
    browser = await launchBrowser({ width: 1024, height: 768 });
  }, 240_000);
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('counts every death and every weighed cow past the cap', async () => {
    const account = await confirmedAccount(harness.cloud, 'tope');
    const db = account.client;
    const farm = (await must(db.rpc('create_hacienda_with_check', { p_nombre: 'Tope' }))) as string;
    const scoped = { user_id: account.userId, hacienda_id: farm };
    for (const code of ['M-1', 'M-2', 'M-3']) {
      const id = await cow(db, account.userId, farm, code);
      const lactation = (await must(
        db
          .from('milk_lactation_periods')
          .insert({ ...scoped, animal_id: id, calving_date: day(-60) })
          .select('id')
          .single(),
      )) as { id: string };
      for (const date of [day(-1), day(-2), day(-3)])
        await must(
          db.from('milk_weighing_records').insert({
            ...scoped,
            animal_id: id,
            lactation_id: lactation.id,
            date,
            am_liters: 5,
            pm_liters: 5,
          }),
        );
    }
    for (const code of ['D-1', 'D-2', 'D-3', 'D-4', 'D-5'])
      await must(
        db.rpc('register_animal_death', {
          p_animal_id: await cow(db, account.userId, farm, code),
          p_date: day(-2),
        }),
      );

    const page = await browser.context.newPage();
    await page.goto(`${harness.origin}/?view=none`);
    await ensureSignedIn(page, account);
    const data = (await page.evaluate(() => window.situationHarness.load({}))) as SituationRoomData;
    expect(data.alerts.mortality_30d.count).toBe(5);
    expect(data.alerts.animals_no_weighing).toMatchObject({ count: 0, severity: 'ok', cta: 'Al día' });
  });
});
