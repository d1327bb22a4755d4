// The example data loaded in one browser and removed from another of the same account: the record
// of what the example wrote is kept with the farm, not in the browser that loaded it.
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import type { RunningCloud } from './harness/cloud';
import { openDataPanel } from './harness/dataPanel';
import { must } from './harness/demoSeeding';
import { signIn, throughWizard } from './harness/signIn';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

async function animalsOf(client: SupabaseClient, farm: string): Promise<number> {
  const { count, error } = await client
    .from('animals')
    .select('id', { count: 'exact', head: true })
    .eq('hacienda_id', farm);
  if (error) throw new Error(JSON.stringify(error));
  return count ?? 0;
}

const offer = (page: Page) => page.getByRole('dialog', { name: '¿Quieres ver la app en acción?' });

describe.skipIf(!cloud)('the example data across two browsers of one account', () => {
  let first: Browser;
  let second: Browser;

  beforeAll(async () => {
    // Two browsers: neither shares the other's storage.
    [first, second] = await Promise.all([
      launchBrowser({ width: 1280, height: 900 }),
      launchBrowser({ width: 1280, height: 900 }),
    ]);
  });
  afterAll(async () => {
    await first?.close();
    await second?.close();
  });

  it('loaded in one browser, offered and removed in the other, gone in both', async () => {
    const account = await confirmedAccount(cloud as unknown as RunningCloud, 'dos-navegadores');
    const loader = await first.context.newPage();
    await loader.goto(origin);
    await signIn(loader, account);
    await throughWizard(loader, 'Hato Compartido');
    await offer(loader).waitFor();
    await loader.getByRole('button', { name: /Búfalos/ }).click();
    // The insertion writes hundreds of rows; the bound is for a loaded machine.
    await offer(loader).waitFor({ state: 'detached', timeout: 180_000 });
    const farm = (
      await must<{ id: string }[]>(
        account.client.from('haciendas').select('id').eq('user_id', account.userId),
      )
    )[0]!.id;
    expect(await animalsOf(account.client, farm)).toBe(100);

    const remover = await second.context.newPage();
    await remover.goto(origin);
    await signIn(remover, account);
    await remover.getByTestId('main-layout').waitFor();
    const panel = await openDataPanel(remover);
    const remove = panel.getByRole('button', { name: /^Limpiar datos de ejemplo \(\d+\)$/ });
    await remove.waitFor();
    const offered = Number((await remove.textContent())!.match(/\((\d+)\)/)![1]);
    expect(offered).toBeGreaterThanOrEqual(100);
    await remove.click();
    const ask = remover.getByRole('dialog', { name: 'Limpiar datos de ejemplo' });
    await ask.getByRole('button', { name: 'Limpiar', exact: true }).click();
    const result = panel.getByTestId('demo-result');
    await result.waitFor();
    expect(await result.textContent()).toBe(`✅ Datos de ejemplo eliminados: ${offered} registros.`);
    await screenshotAtRest(remover, `${artifactsDir()}demo-removed-from-another-browser.png`);
    expect(await animalsOf(account.client, farm)).toBe(0);

    // The browser that loaded the example no longer offers to clean it.
    await loader.reload();
    await loader.getByTestId('main-layout').waitFor();
    const [answer, again] = await Promise.all([
      loader.waitForResponse((r) => r.url().includes('/rest/v1/rpc/demo_record')),
      openDataPanel(loader),
    ]);
    expect(await answer.json()).toMatchObject({ animals: [], sales: [] });
    expect(await again.getByRole('button', { name: /Limpiar datos de ejemplo/ }).count()).toBe(0);
  }, 300_000);
});
