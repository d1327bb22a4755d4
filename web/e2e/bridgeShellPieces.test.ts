import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { screenshotAtRest } from './harness/screenAtRest';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startBridgeHarness, type BridgeHarness } from './bridge-harness/buildHarness';

// The level badge, the module tutorials and the avatar of one farmer, in the built page.
describe.skipIf(!cloudBinary())('level badge, tutorials and avatar', () => {
  let harness: BridgeHarness;
  let browser: Browser;
  let page: Page;

  const tutorialDialog = () => page.getByRole('dialog', { name: 'Tutorial · Trazabilidad' });

  beforeAll(async () => {
    harness = (await startBridgeHarness())!;
    const account = await confirmedAccount(harness.cloud, 'nivel');
    const { data: farm, error } = await account.client
      .from('haciendas')
      .insert({ nombre: 'La Esperanza', is_default: true })
      .select('id')
      .single();
    if (error) throw new Error(error.message);
    const animals = Array.from({ length: 10 }, (_, i) => ({ hacienda_id: farm.id, code: `E-${i + 1}` }));
    const inserted = await account.client.from('animals').insert(animals);
    if (inserted.error) throw new Error(inserted.error.message);
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.bridgeHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('counts the seeded farm name and ten animals as level 2, with the next level named', async () => {
    const badge = page.getByTestId('level-badge');
    await badge.getByText('Administrador').waitFor();
    expect(await badge.getAttribute('title')).toBe('Administrador — 3/15');
    await badge.click();
    const popover = page.getByRole('dialog', { name: 'Nivel de usuario' });
    await popover.getByText('Nivel 2: Administrador').waitFor();
    expect(await popover.getByText('3 de 15 logros').count()).toBe(1);
    expect(await popover.getByText('Siguiente nivel: Gerente (3 logros más)').count()).toBe(1);
    const done = await popover.locator('[data-completed="true"]').allTextContents();
    expect(done).toEqual(['Nombrar tu finca', 'Registrar un animal', 'Registrar 10+ animales']);
    await screenshotAtRest(page, `${artifactsDir()}bridge-level-popover.png`);
    await page.mouse.click(900, 600);
    await expect.poll(() => popover.count()).toBe(0);
  });

  it('opens a tutorial 800 ms after the first visit, and not again once hidden', async () => {
    await page.getByRole('button', { name: 'ir a tracer' }).click();
    const visited = Date.now();
    await tutorialDialog().waitFor();
    expect(Date.now() - visited).toBeGreaterThanOrEqual(700);
    await page.getByLabel('No mostrar de nuevo').check();
    await page.getByRole('button', { name: 'Siguiente' }).click();
    await page.getByRole('button', { name: 'Siguiente' }).click();
    await page.getByRole('button', { name: 'Finalizar' }).click();
    await expect.poll(() => tutorialDialog().count()).toBe(0);

    await page.reload();
    await page.getByTestId('level-badge').waitFor();
    await page.getByRole('button', { name: 'ir a tracer' }).click();
    await page.locator('main[data-view="tracer"]').waitFor();
    // Once the screen is drawn, a timer started now fires after the tutorial's 800 ms timer would
    // have; two frames later the page has drawn whatever that timer asked for.
    await page.evaluate(
      () => new Promise((r) => setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(r)), 1000)),
    );
    expect(await tutorialDialog().count()).toBe(0);
    await page.getByRole('button', { name: 'Ayuda' }).click();
    await tutorialDialog().waitFor();
    await page.keyboard.press('Escape');
  });

  it('tours the sales screen around its marked elements', async () => {
    await page.getByRole('button', { name: 'ir a sales' }).click();
    await page.getByText('Paso 1 de 3').waitFor();
    const hole = await page.getByTestId('spotlight-hole').boundingBox();
    const target = await page.locator('[data-tutorial="new-sale"]').boundingBox();
    expect(hole!.x).toBeCloseTo(target!.x - 8, 0);
    expect(hole!.width).toBeCloseTo(target!.width + 16, 0);
    await page.screenshot({ path: `${artifactsDir()}bridge-spotlight.png` });
    await page.keyboard.press('Escape');
  });

  it('keeps the chosen avatar across a reload', async () => {
    await page.getByTestId('user-avatar').click();
    await page.getByRole('tab', { name: 'Mujer' }).click();
    const rizado = page.getByRole('button', { name: 'Rizado' });
    const picture = await rizado.locator('img').getAttribute('src');
    await rizado.click();
    await page.screenshot({ path: `${artifactsDir()}bridge-avatar-picker.png` });
    await page.getByRole('button', { name: 'Guardar' }).click();
    await expect.poll(() => page.getByTestId('user-avatar').locator('img').getAttribute('src')).toBe(picture);
    await page.reload();
    await page.getByTestId('level-badge').waitFor();
    expect(await page.getByTestId('user-avatar').locator('img').getAttribute('src')).toBe(picture);
    expect(
      await page.evaluate(() =>
        Object.keys(localStorage)
          .filter((k) => k.startsWith('corralix_avatar:'))
          .map((k) => localStorage.getItem(k)),
      ),
    ).toEqual(['{"gender":"female","index":3}']);
  });
});
