import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startStoreHarness, type StoreHarness } from './store-harness/buildHarness';

// One farmer in the store: quick stock buttons, a shelf deleted, the report, and the move of the
// store the page once kept in the browser. Each step starts where the last one left.
describe.skipIf(!cloudBinary())('the store in Chromium', () => {
  let harness: StoreHarness;
  let browser: Browser;
  let page: Page;
  let client: SupabaseClient;
  let userId = '';
  let farm = '';
  let item = '';
  const shots = artifactsDir();

  const must = async <T>(request: PromiseLike<{ data: T; error: { message: string } | null }>) => {
    const { data, error } = await request;
    if (error) throw new Error(error.message);
    return data as NonNullable<T>;
  };
  const quantityOf = async (id: string) =>
    Number((await must(client.from('supplies').select('quantity').eq('id', id).single())).quantity);
  const card = (name: string) => page.getByTestId('supply-card').filter({ hasText: name });

  beforeAll(async () => {
    harness = (await startStoreHarness())!;
    const account = await confirmedAccount(harness.cloud, 'bodega');
    client = account.client;
    userId = account.userId;
    farm = (await must(client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }))) as string;
    await must(
      client.from('supply_shelves').insert({
        id: 'farmacia',
        hacienda_id: farm,
        label: 'Farmacia',
        color: '#C0392B',
        icon: 'medicine_icon',
      }),
    );
    await must(
      client.from('supply_shelves').insert({
        id: 'alimentos',
        hacienda_id: farm,
        label: 'Alimentos',
        color: 'from-amber-500 to-orange-600',
        icon: 'sack_icon',
      }),
    );
    item = (
      await must(
        client
          .from('supplies')
          .insert({
            hacienda_id: farm,
            shelf_id: 'farmacia',
            name: 'Ivermectina',
            quantity: 1,
            min_stock: 1,
            icon_type: 'medicine_icon',
            cost_avg: 12.5,
          })
          .select('id')
          .single(),
      )
    ).id;
    await must(
      client.from('supplies').insert({
        hacienda_id: farm,
        shelf_id: 'alimentos',
        name: 'Melaza',
        quantity: 0,
        min_stock: 2,
        unit: 'litros',
        icon_type: 'barrel_icon',
      }),
    );
    await must(
      client.from('supplies').insert({
        hacienda_id: farm,
        shelf_id: 'alimentos',
        name: 'Sal mineral',
        quantity: 12,
        min_stock: 4,
        unit: 'sacos',
        icon_type: 'sack_icon',
      }),
    );
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.goto(`${harness.origin}/#supplies`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.storeHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByRole('heading', { name: 'Bodega & Insumos' }).waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('shows the shelves, the low mark at the alert stock and an empty item that cannot be consumed', async () => {
    await page.getByText('3 productos en 2 secciones').waitFor();
    expect(await card('Ivermectina').getByLabel('Stock Bajo').count()).toBe(1);
    expect(await card('Melaza').getByRole('button', { name: 'Consumir / Salida' }).isDisabled()).toBe(true);
    await screenshotAtRest(page, join(shots, 'supplies.png'));
  });

  it('the quick buttons put one unit in and take it out, each with its movement', async () => {
    await card('Ivermectina').hover();
    await card('Ivermectina').getByRole('button', { name: 'Comprar / Entrada' }).click();
    await card('Ivermectina').getByTestId('supply-quantity').getByText('2', { exact: true }).waitFor();
    await card('Ivermectina').getByRole('button', { name: 'Consumir / Salida' }).click();
    await card('Ivermectina').getByTestId('supply-quantity').getByText('1', { exact: true }).waitFor();
    await card('Ivermectina').getByRole('button', { name: 'Consumir / Salida' }).click();
    await card('Ivermectina').getByTestId('supply-quantity').getByText('0', { exact: true }).waitFor();
    expect(await card('Ivermectina').getByRole('button', { name: 'Consumir / Salida' }).isDisabled()).toBe(
      true,
    );
    expect(await quantityOf(item)).toBe(0);
    const movements = await must(
      client.from('supply_movements').select('type, reason').eq('supply_id', item),
    );
    expect(movements.map((m) => `${m.type} ${m.reason}`).sort()).toEqual([
      'IN Compra rápida',
      'OUT Consumo rápido',
      'OUT Consumo rápido',
    ]);
  });

  it('the report counts the items and values the stock', async () => {
    await page.getByRole('button', { name: 'Exportar' }).click();
    const report = page.getByRole('dialog', { name: 'INFORME DE INSUMOS / BODEGA' });
    await report.getByText('3 de 3 filtradas · 3 totales').waitFor();
    await report.getByText('Valor Estimado').first().waitFor();
    await screenshotAtRest(page, join(shots, 'supplies-report.png'));
    await report.getByRole('button', { name: 'Cerrar' }).first().click();
    await report.waitFor({ state: 'detached' });
  });

  it('a deleted shelf\'s items stay in the store under "📦 Sin Clasificar"', async () => {
    await page
      .getByRole('region', { name: 'Farmacia' })
      .getByRole('button', { name: 'Eliminar Estante' })
      .click();
    await page.getByText('¿Eliminar Estantería?').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Eliminar' }).click();
    await page.getByText('Sección eliminada').first().waitFor();
    await page.getByTestId('supply-unclassified').getByText('Ivermectina').waitFor();
    expect(await page.getByRole('region', { name: 'Farmacia' }).count()).toBe(0);
    const row = await must(client.from('supplies').select('shelf_id').eq('id', item).single());
    expect(row.shelf_id).toBeNull();
    await screenshotAtRest(page, join(shots, 'supplies-unclassified.png'));
  });

  it("moves the browser's older store once, keeping ids and every other module's entry", async () => {
    await must(
      client
        .from('user_settings')
        .upsert(
          { user_id: userId, data_migrations: { weaning: { status: 'completed' } } },
          { onConflict: 'user_id' },
        ),
    );
    await page.evaluate(() =>
      window.localStorage.setItem(
        'corralix_supplies',
        JSON.stringify({
          shelves: [
            { id: 'viejo-1', label: 'Vieja farmacia' },
            { id: 'viejo-2', label: 'Depósito' },
          ],
          supplies: [
            { id: 'v-it-1', shelf_id: 'viejo-1', name: 'Oxitetraciclina', quantity: '3' },
            { id: 'v-it-2', shelf_id: 'viejo-2', name: 'Alambre', quantity: 'muchos' },
            { id: 'v-it-3', name: 'Bloque de sal', expiry_date: '7/1/2025' },
          ],
          movements: [
            { id: 'v-mv-1', supply_id: 'v-it-1', type: 'IN', quantity: 3, date: '5/3/2024' },
            { id: 'v-mv-2', supply_id: 'v-it-1', type: 'OUT', quantity: 1, related_animal_id: 'VACA-1' },
            { id: 'v-mv-3', supply_id: 'v-it-2', type: 'IN', quantity: 2 },
            { id: 'v-mv-4', supply_id: 'v-it-3', type: 'IN', quantity: 1, reason: 'Compra' },
          ],
        }),
      ),
    );
    const first = await page.evaluate(() => window.storeHarness.migrateSupplies());
    expect(first.error).toBeUndefined();
    const items = await must(
      client.from('supplies').select('id, shelf_id, quantity, expiry_date').like('id', 'v-it-%').order('id'),
    );
    expect(items).toEqual([
      { id: 'v-it-1', shelf_id: 'viejo-1', quantity: 3, expiry_date: null },
      { id: 'v-it-2', shelf_id: 'viejo-2', quantity: 0, expiry_date: null },
      { id: 'v-it-3', shelf_id: null, quantity: 0, expiry_date: '2025-01-07' },
    ]);
    const movement = await must(
      client.from('supply_movements').select('date, reason').eq('id', 'v-mv-1').single(),
    );
    expect(movement).toEqual({ date: '2024-03-05T00:00:00.000Z', reason: 'Migración' });
    const settings = await must(
      client.from('user_settings').select('data_migrations').eq('user_id', userId).single(),
    );
    expect(settings.data_migrations).toMatchObject({
      weaning: { status: 'completed' },
      supplies: { status: 'completed', details: 'Migrados 2 estantes, 3 insumos y 4 movimientos.' },
    });
    const keys = await page.evaluate(() => [
      window.localStorage.getItem('corralix_supplies'),
      window.localStorage.getItem('corralix_supplies_migrated_backup') !== null,
    ]);
    expect(keys).toEqual([null, true]);
    const second = await page.evaluate(() => window.storeHarness.migrateSupplies());
    expect(second.error).toBe('No se encontraron datos locales de bodega para migrar.');
  });
});
