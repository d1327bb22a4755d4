// The sales screen's "Gastos" and "P&L" tabs in headless Chromium against a real local cloud:
// each shows the farm's expenses with the rates the screen holds.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startSalesHarness, type SalesHarness } from './sales-harness/buildHarness';

describe.skipIf(!cloudBinary())("the sales screen's money tabs", () => {
  let harness: SalesHarness;
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    harness = (await startSalesHarness())!;
    const account = await confirmedAccount(harness.cloud, 'gastos');
    const farm = await account.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' });
    if (farm.error) throw new Error(farm.error.message);
    const today = new Date();
    const date = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-15`;
    const seeded = await account.client.from('expenses').insert({
      hacienda_id: farm.data,
      date,
      category: 'combustible',
      description: 'Gasoil',
      currency: 'BS',
      amount_original: 1000,
      amount_usd_p2p: 20,
    });
    if (seeded.error) throw new Error(seeded.error.message);
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    // The rate services are out of reach here; the page falls back on the day's stored rates.
    await page.goto(harness.origin);
    await page.evaluate(() =>
      localStorage.setItem(
        'corralix_last_rates',
        JSON.stringify({ rates: { bcv: 40, p2p: 50, cop: 4000 }, savedAt: Date.now() }),
      ),
    );
    await page.reload();
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.salesHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByRole('tab', { name: 'Gastos' }).waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('shows the expenses under "Gastos" and sets them against the sales under "P&L"', async () => {
    await page.getByRole('tab', { name: 'Gastos' }).click();
    await page.getByText('Total Mes').waitFor();
    await page.getByText('1 gastos', { exact: true }).waitFor();
    await page.getByRole('tab', { name: 'P&L' }).click();
    await page.getByText('Estado de Resultados').waitFor();
    await page.getByText('Pérdida $ p2p').waitFor();
    await page.getByText('-$20', { exact: true }).first().waitFor();
    // The look follows the hour here: "1 gastos registrados" by day, "1 gastos" by night.
    await page.getByText(/^1 gastos( registrados)?$/).waitFor();
    await screenshotAtRest(page, `${artifactsDir()}money-sales-tabs.png`);
  });
});
