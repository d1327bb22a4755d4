import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount, startFarmHarness, type FarmHarness } from './farm-harness/buildHarness';

// One farmer from the first farm to the global search: each step starts where the last one left.
describe.skipIf(!cloudBinary())('farms, the farm-scoped screens and the global search', () => {
  let harness: FarmHarness;
  let browser: Browser;
  let page: Page;
  let client: SupabaseClient;
  let userId = '';

  const text = (testId: string) => page.getByTestId(testId).textContent();
  const mountCount = async () => Number(await text('mount-count'));
  const activeFarmId = async () => page.getByLabel('Finca activa').inputValue();
  const createFarm = async (name: string) => {
    await page.getByLabel('Nombre de la hacienda').fill(name);
    await page.getByRole('button', { name: 'Crear hacienda' }).click();
    await page.getByTestId('active-farm').getByText(name, { exact: true }).waitFor();
  };
  const addAnimal = async (farm: string, code: string, chip: string) => {
    const { error } = await client
      .from('animals')
      .insert({ user_id: userId, hacienda_id: farm, code, chip_code: chip, display_name: `Vaca ${code}` });
    if (error) throw new Error(error.message);
  };
  const search = async (typed: string) => {
    await page.keyboard.press('Control+k');
    const input = page.getByPlaceholder('Buscar por codigo, nombre, raza, color, chip, lote...');
    await input.waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.tagName)).toBe('INPUT');
    await input.fill(typed);
    return input;
  };

  beforeAll(async () => {
    harness = (await startFarmHarness())!;
    const account = await confirmedAccount(harness.cloud, 'granjera');
    client = account.client;
    userId = account.userId;
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.harness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('a new account has no farm; its first farm becomes the active one', async () => {
    await page.getByTestId('active-farm').getByText('sin finca').waitFor();
    await createFarm('La Esperanza');
    await expect.poll(() => text('animal-count')).toBe('0');
  });

  it('a second farm is created and switched to, and the farm screens mount again', async () => {
    const first = await activeFarmId();
    await addAnimal(first, 'AR-100', '982000000000100');
    const before = await mountCount();
    await createFarm('El Paraíso');
    expect(await activeFarmId()).not.toBe(first);
    expect(await mountCount()).toBeGreaterThan(before);
    await addAnimal(await activeFarmId(), 'PA-1', '982000000000777');
    const again = await mountCount();
    await page.getByLabel('Finca activa').selectOption(first);
    await page.getByTestId('active-farm').getByText('La Esperanza', { exact: true }).waitFor();
    expect(await mountCount()).toBeGreaterThan(again);
    await page.getByLabel('Finca activa').selectOption({ label: 'El Paraíso' });
    await page.getByTestId('active-farm').getByText('El Paraíso', { exact: true }).waitFor();
  });

  it('Ctrl+K finds an animal by its chip number and opens it', async () => {
    await search('000777');
    const row = page.getByTestId('search-result');
    await row.getByText('Chip: 982000000000777').waitFor();
    await page.screenshot({ path: `${artifactsDir()}farm-search-chip.png` });
    expect(await row.count()).toBe(1);
    await page.keyboard.press('Enter');
    await page.getByTestId('ficha').getByText('PA-1 · 982000000000777').waitFor();
    expect(await page.getByRole('dialog').count()).toBe(0);
  });

  it('the all-farms search opens an animal of another farm', async () => {
    await search('000100');
    await page.keyboard.press('Tab');
    const row = page.getByTestId('search-result');
    await row.getByText('La Esperanza').waitFor();
    await page.screenshot({ path: `${artifactsDir()}farm-global-search.png` });
    await row.click();
    await page.getByTestId('ficha').getByText('AR-100 · 982000000000100').waitFor();
  });

  it('Escape closes the search', async () => {
    await search('PA');
    await page.getByRole('dialog').waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
  });
});
