// The traceability view in headless Chromium against the local cloud: the quiet-period search
// and the radar of recent events; each step starts where the last one left.
import { execFileSync } from 'node:child_process';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page, Route } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startScreenHarness, type ScreenHarness } from './screen-harness/buildHarness';

// The local calendar day n days from now, yyyy-mm-dd.
function day(offset: number): string {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

const SEARCH = '**/rest/v1/rpc/genealogy_search_animals';

describe.skipIf(!cloudBinary())('the traceability view', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let userId = '';
  let farm = '';
  const animals: Record<string, string> = {};
  const searches: { p_term: string; p_limit: number }[] = [];

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}tracer-${name}.png`, fullPage: true });
  const box = () => page.locator('#tracer-search-input');
  const hits = () => page.getByTestId('search-hit').allInnerTexts();
  // Calls of the search function the database itself has counted.
  const databaseSearchCalls = () =>
    Number(
      execFileSync('psql', ['-X', '-A', '-t', harness.cloud.db!], {
        input:
          "select coalesce(sum(calls), 0) from pg_stat_user_functions where funcname = 'genealogy_search_animals';",
        encoding: 'utf8',
      }).trim(),
    );

  beforeAll(async () => {
    harness = (await startScreenHarness())!;
    execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', harness.cloud.db!], {
      input: "alter system set track_functions = 'all'; select pg_reload_conf();",
      encoding: 'utf8',
    });
    const account = await confirmedAccount(harness.cloud, 'trazas');
    db = account.client;
    userId = account.userId;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    for (const [code, name] of [
      ['ABC-1', 'Lucera'],
      ['ABD-2', null],
      ['XYZ-3', 'Pinta'],
    ] as const)
      animals[code] = (
        (await must(
          db
            .from('animals')
            .insert({
              user_id: userId,
              hacienda_id: farm,
              code,
              display_name: name,
              sex: 'hembra',
              animal_type: 'vacuno',
            })
            .select('id')
            .single(),
        )) as { id: string }
      ).id;
    const events: [string, string, number, Record<string, unknown>, string | null][] = [
      ['ABC-1', 'weighing', 0, { weight: 410, body_condition: 3 }, null],
      ['ABD-2', 'potrero_change', -1, { to_lote: 'Lote 2' }, '<b>movida</b>'],
      ['XYZ-3', 'treatment_start', -7, { diagnostico: 'Mastitis', medicamentos: ['A', 'B'] }, null],
      ['ABC-1', 'birth', -8, { weight: 32, condition: 'Sano', mother_id: 'V-12' }, null],
    ];
    for (const [code, type, offset, payload, notes] of events)
      await must(
        db.from('animal_events').insert({
          user_id: userId,
          hacienda_id: farm,
          animal_id: animals[code],
          event_type: type,
          occurred_at: day(offset),
          source_module: 'ficha',
          payload,
          notes,
        }),
      );
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    page.on('request', (request) => {
      if (request.url().includes('/rpc/genealogy_search_animals')) searches.push(request.postDataJSON());
    });
    await page.goto(`${harness.origin}/?module=tracer`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.screenHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('active-farm').getByText('La Esperanza').waitFor();
  });
  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await shot(`failed-${context.task.name.slice(0, 24)}`);
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('one character asks for more and sends nothing', async () => {
    await box().fill(' a ');
    await page.getByText('Escribe al menos 2 caracteres para iniciar la búsqueda').waitFor();
    expect(searches).toEqual([]);
  });

  it('"ab" then "c" within the quiet period is one search, for "abc", of at most 20', async () => {
    const before = databaseSearchCalls();
    await box().fill('');
    await box().pressSequentially('ab');
    await box().pressSequentially('c');
    await page.getByText('1 resultado', { exact: true }).waitFor();
    expect(await hits()).toEqual([expect.stringMatching(/^Lucera\s+ABC-1\s+Vacuno\s+hembra\s+Activo$/)]);
    expect(searches).toEqual([{ p_term: 'abc', p_limit: 20, p_hacienda_id: farm }]);
    await expect.poll(databaseSearchCalls).toBe(before + 1);
    await shot('search');
  });

  it('a slower earlier answer never replaces a later one', async () => {
    let release: () => void = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    let heldRoute: Route | null = null;
    await page.route(SEARCH, async (route) => {
      if (route.request().postDataJSON().p_term === 'ab') {
        heldRoute = route;
        await held;
      }
      await route.continue();
    });
    await box().fill('ab');
    await expect.poll(() => heldRoute !== null).toBe(true);
    await box().fill('abd');
    await page.getByText('1 resultado', { exact: true }).waitFor();
    expect(await hits()).toEqual([expect.stringContaining('ABD-2')]);
    const late = page.waitForResponse(
      (r) => r.url().includes('genealogy_search_animals') && r.request().postDataJSON().p_term === 'ab',
    );
    release();
    await (await late).finished();
    // A round trip through the page after the late answer landed.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(await hits()).toEqual([expect.stringContaining('ABD-2')]);
    await page.unroute(SEARCH);
  });

  it('a failed search says so, shows no results and searches again on "Reintentar"', async () => {
    await page.route(SEARCH, (route) =>
      route.fulfill({
        status: 500,
        contentType: 'application/json',
        body: '{"message":"boom","code":"XX000"}',
      }),
    );
    await box().fill('xyz');
    const failure = page.getByRole('alert').filter({ hasText: 'No se pudo buscar el animal' });
    await failure.waitFor();
    expect(await hits()).toEqual([]);
    expect(await page.getByText('No se encontraron animales').count()).toBe(0);
    await page.unroute(SEARCH);
    await failure.getByRole('button', { name: 'Reintentar' }).click();
    await page.getByText('1 resultado', { exact: true }).waitFor();
    expect(await hits()).toEqual([expect.stringContaining('XYZ-3')]);
    expect(await failure.count()).toBe(0);
  });

  it.each([
    ['a lone %', '%', false],
    ['%_', '%_', true],
    [',()', ',()', true],
    ['emoji', '🐄🐄', true],
    ['10,000 characters', 'x'.repeat(10_000), true],
  ])('the query of %s is handled safely', async (_name, query, searched) => {
    const count = searches.length;
    await box().fill(query);
    if (searched) {
      await expect.poll(() => searches.length).toBe(count + 1);
      await page.getByText(`No se encontraron animales para "${query}"`).waitFor();
    } else {
      await page.getByText('Escribe al menos 2 caracteres para iniciar la búsqueda').waitFor();
      expect(searches.length).toBe(count);
    }
  });

  it('the radar groups today, yesterday and older days; "7d" drops only the eighth day', async () => {
    await page.getByRole('tab', { name: 'Radar de eventos' }).click();
    await page.getByText('Radar de eventos recientes').waitFor();
    const labels = () => page.getByTestId('radar-day-label').allInnerTexts();
    await expect.poll(labels).toHaveLength(4);
    const shown = await labels();
    expect(shown.slice(0, 2).map((l) => l.toLowerCase())).toEqual(['hoy', 'ayer']);
    expect(shown[2]).toMatch(/\d{2}/);
    expect(await page.getByText('Limpiar filtros').count()).toBe(0);
    const card = page.getByTestId('radar-event');
    await card.filter({ hasText: 'ABD-2' }).getByText('— → Lote 2').waitFor();
    await card.filter({ hasText: 'ABD-2' }).getByText('<b>movida</b>').first().waitFor();
    await card.filter({ hasText: 'Nacimiento' }).getByText('32 kg · Sano · Madre: V-12').waitFor();
    await shot('radar');
    await page.getByLabel('Periodo').selectOption('7d');
    await expect.poll(labels).toHaveLength(3);
    expect((await labels())[2]).toBe(shown[2]);
    await page.getByText('Limpiar filtros').waitFor();
    const stats = await page.getByTestId('radar-stat').allInnerTexts();
    expect(stats.map((s) => s.split(/\n+/)[1])).toEqual(['3', '3', '1', '3']);
    await page.getByText('Limpiar filtros').click();
    await expect.poll(labels).toHaveLength(4);
  });

  it('a card opens the animal record', async () => {
    await page.getByTestId('radar-event').filter({ hasText: 'Pinta' }).click();
    await page.getByTestId('opened-fichas').getByText(`${animals['XYZ-3']}:XYZ-3`).waitFor();
  });
});
