import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startCebaHarness, type CebaHarness } from './ceba-harness/buildHarness';

// One farmer's fattening screen: an animal with only a chip, a lot weighed at once (and once
// refused), a bulk entry with refused rows, a sale, and a lot deleted. Each step starts where
// the last one left.
describe.skipIf(!cloudBinary())('the fattening screen in Chromium', () => {
  let harness: CebaHarness;
  let browser: Browser;
  let page: Page;
  let client: SupabaseClient;
  let farm = '';
  const shots = artifactsDir();

  const must = async <T>(request: PromiseLike<{ data: T; error: { message: string } | null }>) => {
    const { data, error } = await request;
    if (error) throw new Error(error.message);
    return data as NonNullable<T>;
  };
  const count = async (table: string, column: string, value: string) =>
    (await client.from(table).select('id', { count: 'exact', head: true }).eq(column, value)).count;
  const card = (name: string) => page.locator(`[data-testid="ceba-lote-card"][data-lote="${name}"]`);
  const toast = (text: string) => page.getByText(text, { exact: true }).first().waitFor();

  beforeAll(async () => {
    harness = (await startCebaHarness())!;
    const account = await confirmedAccount(harness.cloud, 'ceba');
    client = account.client;
    farm = (await must(client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }))) as string;
    await must(client.from('ceba_lotes').insert({ hacienda_id: farm, name: 'Norte', target_weight_kg: 450 }));
    await must(
      client.from('ceba_animals').insert(
        Array.from({ length: 12 }, (_, i) => ({
          hacienda_id: farm,
          tag_number: `N-${i + 1}`,
          entry_weight: 250 + i,
          entry_date: '2024-01-01',
          current_lote: 'Norte',
        })),
      ),
    );
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1400, height: 1000 });
    await page.goto(`${harness.origin}/`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.cebaHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('ceba-screen').waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('enters an animal with only a chip', async () => {
    await card('Norte').getByTestId('ceba-lote-count').getByText('12').waitFor();
    await page.getByRole('button', { name: 'Nuevo Animal' }).click();
    const form = page.getByTestId('ceba-animal-form');
    await form.getByLabel('Chip').fill('982000123456');
    await form.getByLabel('Peso Ingreso (kg) *').fill('180');
    await form.getByRole('button', { name: 'Registrar Animal' }).click();
    await toast('Animal guardado');
    const rows = await must(
      client.from('ceba_animals').select('tag_number, chip_code').eq('chip_code', '982000123456'),
    );
    expect(rows).toEqual([{ tag_number: '', chip_code: '982000123456' }]);
    await page.getByTestId('ceba-sin-lote').getByText('1', { exact: true }).waitFor();
  });

  it('weighs 5 of the 12 animals of a lot at once, and keeps the weights when refused', async () => {
    await card('Norte').getByRole('button', { name: 'Pesaje Masivo' }).click();
    const dialog = page.getByTestId('ceba-mass-weighing');
    for (const tag of ['N-1', 'N-2', 'N-3', 'N-10', 'N-12']) {
      await dialog.getByLabel(`Nuevo peso ${tag}`, { exact: true }).fill('300');
    }
    await dialog.getByText('5 pesajes listos').waitFor();
    await dialog.getByRole('button', { name: 'Guardar 5 pesajes' }).click();
    await toast('5 pesajes registrados');
    await dialog.waitFor({ state: 'detached' });
    const { count: weighed } = await client
      .from('ceba_weighings')
      .select('id', { count: 'exact', head: true })
      .eq('hacienda_id', farm);
    expect(weighed).toBe(5);

    await card('Norte').getByRole('button', { name: 'Pesaje Masivo' }).click();
    for (const [tag, weight] of [
      ['N-4', '310'],
      ['N-5', '320'],
      ['N-6', '666'],
      ['N-7', '330'],
      ['N-8', '340'],
    ]) {
      await dialog.getByLabel(`Nuevo peso ${tag}`, { exact: true }).fill(weight);
    }
    await dialog.getByRole('button', { name: 'Guardar 5 pesajes' }).click();
    await toast('0 pesajes guardados. 5 con error.');
    expect(await dialog.getByLabel('Nuevo peso N-6', { exact: true }).inputValue()).toBe('666');
    expect(await dialog.getByLabel('Nuevo peso N-8', { exact: true }).inputValue()).toBe('340');
    await dialog.getByText('5 pesajes listos').waitFor();
    const { count: after } = await client
      .from('ceba_weighings')
      .select('id', { count: 'exact', head: true })
      .eq('hacienda_id', farm);
    expect(after).toBe(5);
    await dialog.getByRole('button', { name: 'Cancelar' }).click();
  });

  it('saves 8 of 10 bulk rows and keeps the 2 refused ones', async () => {
    await page.getByRole('button', { name: 'Carga Masiva' }).click();
    const dialog = page.getByTestId('ceba-bulk-entry');
    for (let i = 0; i < 7; i++)
      await dialog.getByRole('button', { name: 'Agregar fila', exact: true }).click();
    for (let i = 1; i <= 10; i++) {
      await dialog.getByLabel(`Arete fila ${i}`, { exact: true }).fill(`B-${i}`);
      await dialog.getByLabel(`Peso fila ${i}`, { exact: true }).fill(String(200 + i));
    }
    const notes = dialog.getByPlaceholder('Observaciones');
    await notes.nth(3).fill('rechazar');
    await notes.nth(7).fill('rechazar');
    await dialog.getByRole('button', { name: 'Guardar 10 animales' }).click();
    await toast('8 animales guardados. 2 con error.');
    await expect.poll(() => dialog.getByTestId('ceba-bulk-row').count()).toBe(2);
    expect(await dialog.getByLabel('Arete fila 1', { exact: true }).inputValue()).toBe('B-4');
    expect(await dialog.getByLabel('Arete fila 2', { exact: true }).inputValue()).toBe('B-8');
    const { count: saved } = await client
      .from('ceba_animals')
      .select('id', { count: 'exact', head: true })
      .like('tag_number', 'B-%');
    expect(saved).toBe(8);
    await screenshotAtRest(page, join(shots, 'ceba-bulk-refused.png'));
    await dialog.getByRole('button', { name: 'Cancelar' }).click();
  });

  it('sells two animals of a lot with one sale', async () => {
    await card('Norte').getByRole('button', { name: 'Registrar Salida' }).click();
    const dialog = page.getByTestId('ceba-exit-form');
    await dialog.getByRole('checkbox', { name: 'Seleccionar todos' }).click();
    await dialog.getByRole('checkbox', { name: 'Seleccionar N-1', exact: true }).click();
    await dialog.getByRole('checkbox', { name: 'Seleccionar N-2', exact: true }).click();
    await dialog.getByLabel('Peso salida N-1', { exact: true }).fill('400');
    await dialog.getByLabel('Peso salida N-2', { exact: true }).fill('420');
    await dialog.getByLabel('Comprador *').fill('X');
    await dialog.getByLabel('Precio/kg').fill('2.5');
    await dialog.getByLabel('Moneda').selectOption('USD');
    await dialog.getByText('Peso total: 820 kg').waitFor();
    await dialog.getByRole('button', { name: 'Registrar 2 animales' }).click();
    await toast('2 animales registrados como vendidos');
    const sales = await must(client.from('ceba_sales').select('total_weight, total_price, currency'));
    expect(sales).toEqual([{ total_weight: 820, total_price: 2050, currency: 'USD' }]);
    await card('Norte').getByTestId('ceba-lote-count').getByText('10').waitFor();
  });

  it("puts a deleted lot's animals under Sin Lote", async () => {
    await card('Norte').getByRole('button', { name: 'Eliminar lote' }).click();
    await page.getByRole('button', { name: 'Eliminar', exact: true }).click();
    await card('Norte').waitFor({ state: 'detached' });
    // 10 animals of the lot, the one with only a chip and the 8 of the bulk entry.
    await page.getByTestId('ceba-sin-lote').getByText('19', { exact: true }).waitFor();
    expect(await count('ceba_lotes', 'hacienda_id', farm)).toBe(0);
    await screenshotAtRest(page, join(shots, 'ceba.png'));
  });
});
