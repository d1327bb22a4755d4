// The pastures screen in headless Chromium against the local cloud: one farmer outlines and pins
// pastures on an imported plan, moves a lot through them, drags and notes; each step starts where
// the last one left.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startPotrerosHarness, type PotrerosHarness } from './potreros-harness/buildHarness';

type Saves = { t: number; body: string }[];

// Records when the page sends each save and when the mouse last moved, in the page's own time.
// The farm's day theme, whatever the hour of the run.
const RECORDER = `
  localStorage.setItem('app-theme', 'military');
  localStorage.setItem('app-theme-manual', 'true');
  window.__saves = [];
  const send = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = typeof input === 'string' ? input : input.url;
    if (url.includes('/rpc/save_potrero_document')) window.__saves.push({ t: performance.now(), body: String(init?.body ?? '') });
    return send(input, init);
  };
  document.addEventListener('mousemove', () => { window.__lastMove = performance.now(); }, true);
`;

describe.skipIf(!cloudBinary())('the pastures screen', () => {
  let harness: PotrerosHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let farm = '';
  let account: { email: string; password: string };
  let savesAfterFirstDrag = -1;

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}potreros-${name}.png`, fullPage: true });
  const saves = () => page.evaluate(() => (window as unknown as { __saves: Saves }).__saves);
  const savesAnswered = (count: number) => expect.poll(async () => (await saves()).length).toBe(count);
  const canvas = () => page.getByTestId('potrero-map');
  // A plan point as a page position, with the canvas's own fit of the plan {0, 0, 100, 50}.
  const at = async (x: number, y: number) => {
    const box = (await canvas().boundingBox())!;
    const size = await canvas().evaluate((c) => ({
      w: (c as HTMLCanvasElement).width,
      h: (c as HTMLCanvasElement).height,
    }));
    const f = Math.min((size.w - 120) / 100, (size.h - 120) / 50);
    return { x: box.x + (size.w - 100 * f) / 2 + x * f, y: box.y + size.h - (size.h - 50 * f) / 2 - y * f };
  };
  const dialog = () => page.getByRole('dialog');
  const listed = (name: string) => page.getByTestId('potrero-item').filter({ hasText: name });
  const summary = () => page.getByTestId('potreros-summary');
  const stored = async () =>
    (await must(
      db.from('potreros').select('nombre, polygon, position').eq('hacienda_id', farm).order('nombre'),
    )) as {
      nombre: string;
      polygon: { x: number; y: number }[] | null;
      position: { x: number; y: number } | null;
    }[];
  const rotationLines = () => page.getByTestId('recent-rotations').locator('li').allInnerTexts();
  const lastSavedDocument = async () => {
    const all = await saves();
    return JSON.parse(all[all.length - 1].body).p_document as {
      potreros: { nombre: string; polygon: { x: number; y: number }[] | null }[];
      markers: { titulo: string }[];
    };
  };

  async function openScreen() {
    await page.goto(harness.origin);
    const refused = await page.evaluate(
      ([e, p]) => window.potrerosHarness.signIn(e, p),
      [account.email, account.password],
    );
    if (refused) throw new Error(refused);
    await page.getByText('Gestión de Potreros').waitFor();
  }

  beforeAll(async () => {
    harness = (await startPotrerosHarness())!;
    const made = await confirmedAccount(harness.cloud, 'potreros');
    account = made;
    db = made.client;
    farm = (await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }))) as string;
    // The plan as the import leaves it: a fence around {0, 0, 100, 50} and a well.
    await must(
      db.rpc('save_potrero_document', {
        p_hacienda_id: farm,
        p_document: {
          dxf_data: {
            entities: [
              {
                id: 'cerca',
                type: 'LWPOLYLINE',
                layer: 'Cercas',
                vertices: [
                  { x: 0, y: 0 },
                  { x: 100, y: 0 },
                  { x: 100, y: 50 },
                  { x: 0, y: 50 },
                ],
                bounds: { minX: 0, minY: 0, maxX: 100, maxY: 50 },
              },
              { id: 'pozo', type: 'CIRCLE', layer: 'Agua', center: { x: 90, y: 40 }, radius: 3 },
            ],
            layers: ['Cercas', 'Agua'],
            bounds: { minX: 0, minY: 0, maxX: 100, maxY: 50 },
          },
        },
      }),
    );
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.addInitScript(RECORDER);
    await page.clock.install();
    await openScreen();
  });

  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('makes a four-corner pasture from a Shift drag', async () => {
    await page.getByText('No hay potreros definidos.').waitFor();
    const from = await at(10, 10);
    const to = await at(30, 30);
    await page.keyboard.down('Shift');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 4 });
    await page.mouse.up();
    await page.keyboard.up('Shift');
    await dialog().getByPlaceholder('Ej: Potrero Norte').fill('  Potrero Norte ');
    await dialog().getByRole('button', { name: 'Crear' }).click();
    await listed('Potrero Norte').waitFor();
    const [norte] = await stored();
    expect(norte.nombre).toBe('Potrero Norte');
    const corners = norte.polygon!.map((p) => [Math.round(p.x), Math.round(p.y)]);
    expect(corners).toEqual([
      [10, 10],
      [30, 10],
      [30, 30],
      [10, 30],
    ]);
  });

  it('pins a second pasture where the map is clicked', async () => {
    await page.getByRole('button', { name: '+ Nuevo' }).click();
    await dialog().getByPlaceholder('Ej: Potrero Norte').fill('Potrero Sur');
    await dialog().getByRole('button', { name: 'Crear' }).click();
    await listed('Potrero Sur').getByTitle('Ubicar en el mapa').click();
    await page.getByText('📍 Haz clic en el mapa para colocar el potrero').waitFor();
    const spot = await at(70, 25);
    await page.mouse.click(spot.x, spot.y);
    await listed('Potrero Sur').getByTitle('Ubicar en el mapa').waitFor({ state: 'detached' });
    await expect
      .poll(async () => (await stored()).find((p) => p.nombre === 'Potrero Sur')?.position)
      .toBeTruthy();
    const sur = (await stored()).find((p) => p.nombre === 'Potrero Sur')!;
    expect([Math.round(sur.position!.x), Math.round(sur.position!.y)]).toEqual([70, 25]);
  });

  it('assigns, rotates and releases a lot, and shows the latest moves', async () => {
    const assign = async (potrero: string, lote: string) => {
      await listed(potrero).click();
      await page.getByTestId('potrero-detail').getByRole('button', { name: 'Asignar Lote' }).click();
      await dialog().getByLabel('Lote').selectOption(lote);
      await dialog().getByRole('button', { name: 'Asignar' }).click();
      await expect.poll(() => listed(potrero).innerText()).toContain(lote);
    };
    await assign('Potrero Norte', 'Toros');
    await expect.poll(() => summary().innerText()).toContain('2 potreros');
    await expect.poll(() => summary().innerText()).toContain('1 ocupado');
    await page.getByTestId('potrero-detail').getByRole('button', { name: '🔄 Rotar' }).click();
    await dialog()
      .getByRole('button', { name: /Potrero Sur/ })
      .click();
    await expect.poll(() => listed('Potrero Sur').innerText()).toContain('Toros');
    await expect.poll(() => listed('Potrero Norte').innerText()).toContain('Sin asignación');
    await expect.poll(() => listed('Potrero Norte').innerText()).toContain('0d libre');
    await page.getByTestId('potrero-detail').getByRole('button', { name: 'Liberar' }).click();
    await expect.poll(() => summary().innerText()).toContain('0 ocupados');
    await assign('Potrero Norte', 'Toros');
    await assign('Potrero Sur', 'Toros');
    await expect.poll(() => listed('Potrero Norte').innerText()).toContain('Sin asignación');
    const expected = [
      /: Toros \(Potrero Norte → Potrero Sur\)$/,
      /: Toros \(Potrero Sur → Salida\)$/,
      /: Toros \(Potrero Norte → Potrero Sur\)$/,
    ];
    await expect.poll(rotationLines).toHaveLength(3);
    (await rotationLines()).forEach((line, i) => expect(line).toMatch(expected[i]));
    await shot('moves');

    await page.reload();
    await page.getByText('Gestión de Potreros').waitFor();
    await listed('Potrero Sur').waitFor();
    (await rotationLines()).forEach((line, i) => expect(line).toMatch(expected[i]));
    await expect.poll(() => listed('Potrero Sur').innerText()).toContain('Toros');
  });

  it('draws the plan and a grazed pasture on the surface', async () => {
    await listed('Potrero Norte').waitFor();
    const inside = await at(15, 15);
    const box = (await canvas().boundingBox())!;
    const pixels = await canvas().evaluate(
      (c, [x, y]) => {
        const ctx = (c as HTMLCanvasElement).getContext('2d')!;
        return [
          Array.from(ctx.getImageData(25, 25, 1, 1).data),
          Array.from(ctx.getImageData(x, y, 1, 1).data),
        ];
      },
      [Math.round(inside.x - box.x), Math.round(inside.y - box.y)],
    );
    expect(pixels[0]).toEqual([15, 23, 42, 255]);
    // Potrero Norte is free now: its slate fill lies over the background.
    expect(pixels[1]).not.toEqual([15, 23, 42, 255]);
    await shot('map');
  });

  it('saves a drag once, 500 ms after the last move', async () => {
    const before = (await saves()).length;
    await listed('Potrero Norte').click();
    const from = await at(20, 20);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (const dx of [2, 4, 6]) {
      const p = await at(20 + dx, 20);
      await page.mouse.move(p.x, p.y);
    }
    await page.mouse.up();
    await savesAnswered(before + 1);
    const all = await saves();
    const lastMove = await page.evaluate(() => (window as unknown as { __lastMove: number }).__lastMove);
    expect(all[before].t - lastMove).toBeGreaterThanOrEqual(500);
    const norte = (await lastSavedDocument()).potreros.find((p) => p.nombre === 'Potrero Norte')!;
    expect(Math.round(norte.polygon![0].x)).toBe(16);
    await expect.poll(async () => Math.round((await stored())[0].polygon![0].x)).toBe(16);
    savesAfterFirstDrag = before + 1;
  });

  it('saves a drag and a new note made within 500 ms once, with both', async () => {
    const before = (await saves()).length;
    // The first drag saved once and no more.
    expect(before).toBe(savesAfterFirstDrag);
    // Time stands still from here, so the note is made well within the drag's 500 ms.
    await page.clock.pauseAt(Date.now() + 60_000);
    const from = await at(20, 20);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    const to = await at(25, 20);
    await page.mouse.move(to.x, to.y, { steps: 2 });
    await page.mouse.up();
    await page.getByRole('button', { name: '+ Nota' }).click();
    const spot = await at(50, 45);
    await page.mouse.click(spot.x, spot.y);
    await dialog().getByPlaceholder('Ej: Reparar cerca norte').fill('Reparar bebedero');
    await dialog().getByRole('button', { name: 'Crear' }).click();
    await page.getByTestId('marker-item').filter({ hasText: 'Reparar bebedero' }).waitFor();
    await savesAnswered(before + 1);
    const sent = await lastSavedDocument();
    expect(Math.round(sent.potreros.find((p) => p.nombre === 'Potrero Norte')!.polygon![0].x)).toBe(21);
    expect(sent.markers.map((m) => m.titulo)).toEqual(['Reparar bebedero']);
    // Were the drag's timer still set, it would fire now and save before the state change below.
    await page.clock.runFor(1000);
    await page.getByTestId('marker-detail').getByRole('button', { name: '✓ Completado' }).click();
    await savesAnswered(before + 2);
    await page.clock.resume();
    await expect
      .poll(async () => await must(db.from('potrero_markers').select('estado')))
      .toEqual([{ estado: 'completado' }]);
    await shot('note');
  });

  it('says in the map that a stored plan without bounds cannot be drawn, and keeps the rest of the screen', async () => {
    // A plan as an older page or a backup may carry it: no bounds.
    const [map] = (await must(db.from('potrero_maps').select('id').eq('hacienda_id', farm))) as {
      id: string;
    }[];
    await must(
      db
        .from('potrero_maps')
        .update({ dxf_data: { entities: [], layers: [] } })
        .eq('id', map.id),
    );
    await openScreen();
    await page
      .getByRole('status')
      .filter({ hasText: 'El plano guardado de esta hacienda no se puede dibujar' })
      .waitFor();
    await listed('Potrero Norte').waitFor();
    await canvas().waitFor();
    expect(await page.getByText('Algo salió mal').count()).toBe(0);
    await shot('plan-without-bounds');
    // The stored plan stays as it was: nothing the farmer had is dropped by showing it.
    expect(await must(db.from('potrero_maps').select('dxf_data').eq('id', map.id))).toEqual([
      { dxf_data: { entities: [], layers: [] } },
    ]);
  });
});
