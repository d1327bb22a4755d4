import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it, onTestFinished } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { signIn, tutorialsSeen } from './harness/signIn';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { demoOfferAnswered } from './harness/demoOffer';
import { insertDemoDataWith } from '../demo/demoDataStore';
import { ROUTES } from './every-route/routes';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

// What the screens and their dialogs say when a read succeeded and found nothing. None of it may
// show while the cloud is out of reach: a farmer who reads it types his records again.
const EMPTY_STATES = [
  /Sin ventas registradas/,
  /Sin gastos registrados/,
  /Sin eventos sanitarios/,
  /No hay tratamientos activos/,
  /No hay lotes creados/,
  /No hay compradores registrados/,
  /\b0 documentos en 0 estantes/,
  /Sin Estantes/,
  /\b0 productos en 0 secciones/,
  /No hay animales registrados/,
  /No hay empleados/,
  /No hay préstamos registrados/,
  /No hay hembras registradas/,
  /Sin preñadas/,
  /No hay potreros definidos/,
  /No hay notas/,
  /No hay lactaciones registradas/,
  /No hay animales en lactancia activa/,
  /Sin movimientos registrados/,
  /No hay eventos para el filtro actual/,
  /No se encontraron animales/,
  /Sin registros/,
  /Sin datos suficientes/,
  /Registra tu primer animal/,
  /\b0 empleados activos/,
  /No autenticado/,
  /sesión terminó/,
];

/**
 * What a route needs beyond its path: a tab that holds its read, the dialogs that read for
 * themselves (with the step that starts the read, where opening alone does not), and what only
 * a successful read shows.
 */
interface Offline {
  tab?: string;
  reads?: Record<string, ((dialog: Locator) => Promise<void>) | null>;
  loaded: (main: Locator) => Locator;
}

const OFFLINE: Record<string, Offline> = {
  home: {
    reads: {
      Informes: async (dialog) => {
        await dialog.getByRole('button', { name: 'Todas', exact: true }).click();
        await dialog.getByRole('button', { name: 'Generar informe consolidado' }).click();
      },
    },
    loaded: (main) => main.getByText('Tratamientos vencidos'),
  },
  sales: { reads: { Comparar: null }, loaded: (main) => main.getByText(/prom\. vaca/i) },
  health: { reads: { 'Gestionar lotes': null }, loaded: (main) => main.getByTestId('plan-row').first() },
  inventory: { loaded: (main) => main.getByTestId('movement-row').first() },
  genealogy: {
    reads: { Nuevo: null, 'Carga masiva': null },
    loaded: (main) => main.getByText(/Árbol genealógico del rebaño|referencias pendientes/),
  },
  reproduction: { loaded: (main) => main.getByTestId('stat-card').first() },
  weaning: { loaded: (main) => main.getByTestId('weaning-stat').first() },
  milk: { loaded: (main) => main.getByRole('button', { name: 'Nueva Lactación' }) },
  supplies: { loaded: (main) => main.getByTestId('supplies-summary') },
  documents: { loaded: (main) => main.getByTestId('documents-summary') },
  activities: { loaded: (main) => main.getByTestId('month-grid') },
  ceba: { loaded: (main) => main.getByTestId('ceba-stat').first() },
  potreros: { loaded: (main) => main.getByRole('button', { name: '+ Nuevo', exact: true }) },
  personnel: { loaded: (main) => main.getByTestId('personnel-summary') },
  tracer: { tab: 'Radar de eventos', loaded: (main) => main.getByTestId('radar-stat').first() },
};

function memoryStorage() {
  const map = new Map<string, string>();
  return {
    getItem: (k: string) => map.get(k) ?? null,
    setItem: (k: string, v: string) => void map.set(k, v),
    removeItem: (k: string) => void map.delete(k),
  };
}

describe.skipIf(!cloud)('the farm with the cloud out of reach', () => {
  let browser: Browser;
  let page: Page;
  let owner: { client: SupabaseClient; userId: string };
  let inFlight = 0;
  const cloudOrigin = `${new URL((cloud as { url: string }).url).origin}/**`;
  const shots = join(artifactsDir(), 'lost-connection');

  // Every request to the cloud is refused, as when the farm's connection drops.
  const offline = () => page.route(cloudOrigin, (route) => route.abort('internetdisconnected'));
  const online = () => page.unroute(cloudOrigin);

  beforeAll(async () => {
    mkdirSync(shots, { recursive: true });
    const running = cloud as unknown as RunningCloud;
    const account = await confirmedAccount(running, 'sin.conexion');
    owner = account;
    const { data: farm, error } = await account.client.rpc('create_hacienda_with_check', {
      p_nombre: 'La Esperanza',
    });
    if (error) throw new Error(JSON.stringify(error));
    await insertDemoDataWith(
      { client: account.client, storage: memoryStorage() },
      account.userId,
      farm as string,
      'mixto',
    );
    browser = await launchBrowser({ width: 1280, height: 800 });
    page = await browser.context.newPage();
    page.on('request', () => void inFlight++);
    page.on('requestfinished', () => void inFlight--);
    page.on('requestfailed', () => void inFlight--);
    await demoOfferAnswered(page, account.userId);
    await tutorialsSeen(page, account.userId);
    await page.goto(origin);
    await signIn(page, account);
    await page.getByTestId('main-layout').waitFor();
  });
  afterAll(() => browser?.close());

  /** Waits until no request runs and no spinner turns, so every read has said what it found. */
  async function settle() {
    await expect
      .poll(async () => inFlight <= 0 && (await page.locator('.animate-spin:visible').count()) === 0)
      .toBe(true);
  }

  /** Waits for what the page should show; a picture of what it showed instead is kept. */
  async function seen(what: Locator, label: string) {
    try {
      await what.waitFor();
    } catch (error) {
      await page.screenshot({ path: join(shots, `missing-${label.replace(/[^\wñ]+/gi, '_')}.png`) });
      throw error;
    }
  }

  async function expectNoEmptyState(where: Locator, label: string) {
    const text = await where.innerText();
    expect(
      EMPTY_STATES.filter((empty) => empty.test(text)).map(String),
      `${label} shows an empty state`,
    ).toEqual([]);
  }

  async function closeTop(before: number) {
    const dialog = page.getByRole('dialog').nth(before);
    const own = dialog
      .getByRole('button', { name: /^(Cancelar|Cerrar|Cerrar diálogo|Volver)$/ })
      .filter({ visible: true })
      .first();
    if (await own.count()) await own.click();
    else await page.keyboard.press('Escape');
    const discard = page.getByRole('button', { name: 'Descartar', exact: true });
    await expect
      .poll(async () => {
        if (await discard.isVisible()) await discard.click();
        return page.getByRole('dialog').count();
      })
      .toBe(before);
  }

  it('every route and its main dialogs say so with "Reintentar", never as an empty farm, and read again when it returns', async () => {
    const main = page.locator('main');
    onTestFinished(online);
    // The home was read at sign-in: it goes last, so that it is opened anew without the cloud.
    const routes = [...ROUTES.slice(1), ROUTES[0]];
    const reached: string[] = [];
    for (const route of routes) {
      const offlineRoute = OFFLINE[route.name];
      expect(offlineRoute, `${route.name} has no entry in the table`).toBeDefined();
      await offline();
      await page.goto(`${origin}/#${route.path}`);
      await page.getByTestId('main-layout').waitFor();
      if (offlineRoute.tab) await main.getByRole('tab', { name: offlineRoute.tab }).click();
      const failure = main.getByTestId('load-failure').first();
      await seen(failure, route.name);
      await settle();
      expect(await failure.getByRole('button', { name: 'Reintentar' }).isVisible()).toBe(true);
      expect(await failure.innerText()).toMatch(/Sin conexión con el servidor/);
      await expectNoEmptyState(main, route.name);
      await page.screenshot({ path: join(shots, `${route.name}.png`) });

      for (const opener of route.dialogs) {
        const name = String(opener.button);
        const button = main.getByRole('button', { name: opener.button, exact: true }).first();
        // A screen whose own read failed offers no dialog that needs it.
        if ((await button.count()) === 0 || !(await button.isEnabled())) continue;
        const before = await page.getByRole('dialog').count();
        await button.click();
        const dialog = page.getByRole('dialog').nth(before);
        await dialog.waitFor();
        const read = offlineRoute.reads?.[name];
        if (read !== undefined) {
          if (read) await read(dialog);
          const inside = dialog.getByTestId('load-failure').first();
          await seen(inside, `${route.name}-${name}`);
          expect(await inside.getByRole('button', { name: 'Reintentar' }).isVisible()).toBe(true);
          reached.push(`${route.name}: ${name}`);
        }
        await settle();
        await expectNoEmptyState(dialog, `${route.name}: ${name}`);
        await page.screenshot({ path: join(shots, `${route.name}-${name.replace(/[^\wñ]+/gi, '_')}.png`) });
        await closeTop(before);
      }

      // The cloud is back: "Reintentar" reads again and the screen shows what it holds.
      await online();
      await failure.getByRole('button', { name: 'Reintentar' }).click();
      await seen(offlineRoute.loaded(main), `${route.name}-loaded`);
      await expect.poll(() => main.getByTestId('load-failure').count()).toBe(0);
    }
    // Every dialog that reads for itself was met and said so.
    const expected = routes.flatMap((r) =>
      Object.keys(OFFLINE[r.name].reads ?? {}).map((b) => `${r.name}: ${b}`),
    );
    expect(reached.sort()).toEqual(expected.sort());
  });

  it('the bulk animal entry refuses a weight of −50 at its row, stores nothing, and keeps the rows offline', async () => {
    onTestFinished(online);
    const code = `NEG-${Date.now()}`;
    const stored = async () => {
      const { data, error } = await owner.client
        .from('animals')
        .select('code, entry_weight, birth_date')
        .eq('code', code);
      if (error) throw new Error(error.message);
      return data;
    };
    await page.goto(`${origin}/#/inventory`);
    const main = page.locator('main');
    await main.getByRole('button', { name: 'Registrar animales', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Entrada Masiva de Animales' });
    await dialog.waitFor();
    await dialog.getByLabel('Arete del animal 1').fill(code);
    await dialog.getByLabel('Edad del animal 1').fill('-3');
    await dialog.getByLabel('Peso del animal 1').fill('-50');
    await dialog.getByRole('button', { name: 'Registrar 1' }).click();

    const problem = dialog.getByTestId('entry-row-problem');
    await problem.waitFor();
    expect(await problem.innerText()).toMatch(/^Edad: .*Peso: escribe los kilos/);
    expect(await dialog.getByLabel('Peso del animal 1').getAttribute('aria-invalid')).toBe('true');
    expect(await dialog.getByRole('alert').first().innerText()).toMatch(/no se registró ningún animal/);
    expect(await stored()).toEqual([]);

    // Mended, but the connection is gone: the cause is said and every typed value stays.
    await dialog.getByLabel('Edad del animal 1').fill('2');
    await dialog.getByLabel('Peso del animal 1').fill('420');
    await expect.poll(() => problem.count()).toBe(0);
    await offline();
    await dialog.getByRole('button', { name: 'Registrar 1' }).click();
    await dialog.getByRole('alert').filter({ hasText: 'Sin conexión con el servidor' }).waitFor();
    expect(await dialog.innerText()).not.toMatch(/No autenticado|sesión/);
    expect(await dialog.getByLabel('Arete del animal 1').inputValue()).toBe(code);
    expect(await dialog.getByLabel('Peso del animal 1').inputValue()).toBe('420');
    expect(await stored()).toEqual([]);

    // Back online, the same rows save with both values.
    await online();
    await dialog.getByRole('button', { name: 'Registrar 1' }).click();
    await dialog.waitFor({ state: 'hidden' });
    const [animal] = await stored();
    expect(Number(animal.entry_weight)).toBe(420);
    expect(animal.birth_date).not.toBeNull();
  });
});
