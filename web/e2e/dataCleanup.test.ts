// The example data's removal from the data panel and the counted duplicate clean-up, in the
// browser against the local cloud. The example data and the copies are seeded through the page's
// own services from Node, so the flow takes seconds.
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import type { RunningCloud } from './harness/cloud';
import { openDataPanel } from './harness/dataPanel';
import { demoOfferAnswered } from './harness/demoOffer';
import { memoryStorage, must } from './harness/demoSeeding';
import { signIn, throughWizard } from './harness/signIn';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { insertDemoDataWith, readDemoRecord } from '../demo/demoDataStore';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

async function countOf(client: SupabaseClient, table: string, farm: string): Promise<number> {
  const { count, error } = await client
    .from(table)
    .select('id', { count: 'exact', head: true })
    .eq('hacienda_id', farm);
  if (error) throw new Error(JSON.stringify(error));
  return count ?? 0;
}

const headCount = (page: Page, n: number) =>
  page
    .getByTestId('sr-date-line')
    .filter({ hasText: new RegExp(`• ${n} cabezas$`) })
    .waitFor();

describe.skipIf(!cloud)('the data panel’s clean-ups in the browser', () => {
  let browser: Browser;
  let page: Page;
  let account: Account;
  let farm: string;
  let recorded = 0;

  beforeAll(async () => {
    account = await confirmedAccount(cloud as unknown as RunningCloud, 'limpieza');
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    await demoOfferAnswered(page, account.userId);
    await page.goto(origin);
    await signIn(page, account);
    await throughWizard(page, 'Hato Limpio');
    farm = (
      await must<{ id: string }[]>(
        account.client.from('haciendas').select('id').eq('user_id', account.userId),
      )
    )[0]!.id;

    // The example data, loaded as the dialog loads it; its record is kept with the farm.
    const deps = { client: account.client, storage: memoryStorage() };
    await insertDemoDataWith(deps, account.userId, farm, 'bufalo');
    const record = (await readDemoRecord(deps, account.userId))!;
    recorded = Object.values(record)
      .filter(Array.isArray)
      .reduce((sum, list) => sum + list.length, 0);
    // A real animal of the farm's own, beside the example herd.
    await must(
      account.client.rpc('bulk_create_animals', {
        p_rows: [{ code: 'REAL-1', display_name: 'Lucero', animal_type: 'vacuno', sex: 'hembra' }],
        p_hacienda_id: farm,
      }),
    );
  }, 300_000);
  afterAll(() => browser?.close());

  it('"Limpiar datos de ejemplo" in the data panel removes the demo and keeps the real animal', async () => {
    await page.reload();
    await headCount(page, 101);
    // The farm has animals: the first-steps checklist, the demo's other way out, is gone.
    expect(await page.getByRole('region', { name: 'Primeros Pasos' }).count()).toBe(0);

    const panel = await openDataPanel(page);
    const remove = panel.getByRole('button', { name: `Limpiar datos de ejemplo (${recorded})` });
    await remove.click();
    const ask = page.getByRole('dialog', { name: 'Limpiar datos de ejemplo' });
    await ask.getByRole('button', { name: 'Limpiar', exact: true }).click();
    const result = panel.getByTestId('demo-result');
    await result.waitFor();
    expect(await result.textContent()).toBe(`✅ Datos de ejemplo eliminados: ${recorded} registros.`);
    expect(await panel.getByRole('button', { name: /Limpiar datos de ejemplo/ }).count()).toBe(0);
    await screenshotAtRest(page, `${artifactsDir()}data-panel-demo-removed.png`);

    const animals = await must<{ code: string }[]>(
      account.client.from('animals').select('code').eq('hacienda_id', farm),
    );
    expect(animals).toEqual([{ code: 'REAL-1' }]);
    expect(await countOf(account.client, 'sales', farm)).toBe(0);
    // Back home, the figures are the database's, not the ones cached before the removal.
    await page.keyboard.press('Escape');
    await panel.waitFor({ state: 'detached' });
    await headCount(page, 1);
  });

  it('the clean-up asks with the count it then deletes, and the cattle and buffalo entries both stay', async () => {
    const entry = {
      hacienda_id: farm,
      date: '2026-06-25',
      quantity: 3,
      lote: 'Toros Reproductores',
      owner: 'Propias',
      action: 'Entrada',
      observation: 'Lote inicial',
      sex: 'Macho',
    };
    await must(
      account.client.from('inventory_movements').insert([
        { ...entry, animal_type: 'Toro' },
        { ...entry, animal_type: 'Búfalo' },
        { ...entry, animal_type: 'Búfalo' },
      ]),
    );
    const sale = {
      hacienda_id: farm,
      fecha_inicio: '2026-06-01',
      fecha_cierre: '2026-06-07',
      litros: 120,
      tipo: 'Bufala',
      precio_usd: 0.6,
      precio_cop: 0,
    };
    await must(account.client.from('sales').insert([sale, sale, sale]));
    const before = {
      sales: await countOf(account.client, 'sales', farm),
      movements: await countOf(account.client, 'inventory_movements', farm),
    };

    const panel = await openDataPanel(page);
    await panel.getByRole('button', { name: '🧹 Eliminar Duplicados' }).click();
    const ask = page.getByRole('dialog', { name: 'Eliminar Duplicados' });
    await ask.waitFor();
    const message = (await ask.locator('#confirm-message').textContent()) ?? '';
    const counted = Number(/Se eliminarán (\d+) registros duplicados/.exec(message)?.[1]);
    expect(message).toContain('• Ventas: 2 de 3');
    expect(message).toContain('• Movimientos de inventario: 1 de');
    expect(counted).toBe(3);
    await screenshotAtRest(page, `${artifactsDir()}data-panel-cleanup-confirm.png`);
    await ask.getByRole('button', { name: `Eliminar ${counted}` }).click();
    await panel.getByTestId('cleanup-result').filter({ hasText: 'Limpieza completada' }).waitFor();
    expect(await panel.getByTestId('cleanup-result').textContent()).toBe(
      `✅ Limpieza completada. Total eliminados: ${counted}`,
    );

    const after = {
      sales: await countOf(account.client, 'sales', farm),
      movements: await countOf(account.client, 'inventory_movements', farm),
    };
    expect(before.sales - after.sales + before.movements - after.movements).toBe(counted);
    const kinds = await must<{ animal_type: string }[]>(
      account.client
        .from('inventory_movements')
        .select('animal_type')
        .eq('hacienda_id', farm)
        .eq('date', '2026-06-25'),
    );
    expect(kinds.map((k) => k.animal_type).sort()).toEqual(['Búfalo', 'Toro']);
  });
});
