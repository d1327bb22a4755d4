import { afterAll, beforeAll, expect, inject, it } from 'vitest';
import type { Route } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';

// The page's first script is small and loads the app after it; meanwhile the page shows a spinner.
const APP_CHUNK = /\/assets\/startApp-[^/]+\.js$/;

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());

it('shows its loading spinner until the sign-in screen replaces it', async () => {
  const page = await browser.context.newPage();
  let release!: () => void;
  const held = new Promise<void>((resolve) => (release = resolve));
  await page.route(APP_CHUNK, async (route: Route) => {
    await held;
    await route.continue();
  });
  await page.goto(inject('pageOrigin'));
  const spinner = page.getByRole('status', { name: 'Cargando' });
  await spinner.waitFor();
  release();
  await page.getByText('Bienvenido de nuevo').waitFor();
  await spinner.waitFor({ state: 'hidden' });
  expect(await page.locator('#boot').isVisible()).toBe(false);
  await page.close();
});

it('says in Spanish that the program could not start when the app does not load', async () => {
  const page = await browser.context.newPage();
  await page.route(APP_CHUNK, (route: Route) => route.abort());
  await page.goto(inject('pageOrigin'));
  await expect(page.getByRole('alert').textContent()).resolves.toBe(
    'No se pudo iniciar Corralix. Cierre el programa y vuelva a abrirlo.',
  );
  expect(await page.getByRole('status', { name: 'Cargando' }).count()).toBe(0);
  await page.close();
});
