import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { screenshotAtRest } from './harness/screenAtRest';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

/** Signs in a new account and takes the setup wizard to its first farm. */
async function throughWizard(page: Page, account: Account, farm: string) {
  await page.goto(origin);
  await page.getByLabel('Email', { exact: true }).fill(account.email);
  await page.getByLabel('Contraseña', { exact: true }).fill(account.password);
  await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
  // An account that already holds a farm goes straight to the layout.
  await page.getByLabel('Nombre de tu finca').or(page.getByTestId('main-layout')).waitFor();
  if (await page.getByTestId('main-layout').count()) return;
  await page.getByLabel('Nombre de tu finca').fill(farm);
  await page.getByRole('button', { name: 'Continuar' }).click();
  await page.getByRole('button', { name: /Ceba \/ Carne/ }).click();
  await page.getByTestId('main-layout').waitFor();
}

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);
// The demo's milk shows as a daily figure above zero on its card.
const demoMilkFigure = (page: Page) =>
  page.locator('[data-kpi] .sr-kpi-value', { hasText: /^[1-9][\d.,]*\s*lts\/d[ií]a$/i }).first();

const offer = (page: Page) => page.getByRole('dialog', { name: '¿Quieres ver la app en acción?' });

describe.skipIf(!cloud)(
  'the home screen, its demo offer and its first steps, against the local cloud',
  () => {
    let browser: Browser;

    beforeAll(async () => {
      // A fixed local clock: 21:00 in Caracas, when the UTC date is already tomorrow.
      browser = await launchBrowser({ width: 1440, height: 900 }, { timezoneId: 'America/Caracas' });
    });
    afterAll(() => browser?.close());

    async function freshPage() {
      const page = await browser.context.newPage();
      await page.clock.setFixedTime(new Date('2026-03-05T21:00:00-04:00'));
      return page;
    }

    it('a fresh user is offered the demo; refusing sets both flags and no other farm offers it', async () => {
      const account = await confirmedAccount(cloud as unknown as RunningCloud, 'nueva');
      const page = await freshPage();
      await throughWizard(page, account, 'Hato Grande');
      await offer(page).waitFor();
      await page.getByRole('button', { name: 'No, gracias — no mostrar de nuevo' }).click();
      await offer(page).waitFor({ state: 'detached' });
      const farm = await page.evaluate(
        (u) => localStorage.getItem(`corralix_active_hacienda:${u}`),
        account.userId,
      );
      expect(await stored(page, `demo-prompt-shown:${account.userId}:global`)).toBe('true');
      expect(await stored(page, `demo-prompt-shown:${account.userId}:${farm}`)).toBe('true');

      // A second farm of the same user, made active: the checklist shows and the offer does not.
      const second = await account.client.rpc('create_hacienda_with_check', { p_nombre: 'Segunda' });
      await page.evaluate(([u, f]) => localStorage.setItem(`corralix_active_hacienda:${u}`, f as string), [
        account.userId,
        second.data,
      ] as const);
      await page.reload();
      await page.getByText('1 de 5 completados').or(page.getByText('2 de 5 completados')).waitFor();
      expect(await offer(page).count()).toBe(0);
      await page.close();
    });

    it('"Búfalos" loads the demo and the Situation Room shows its cards, pictured in two themes and widths', async () => {
      const account = await confirmedAccount(cloud as unknown as RunningCloud, 'bufalos');
      // Its own browser: the shared one keeps the earlier flow's account signed in.
      const own = await launchBrowser({ width: 1440, height: 900 }, { timezoneId: 'America/Caracas' });
      try {
        const page = await own.context.newPage();
        await page.clock.setFixedTime(new Date('2026-03-05T21:00:00-04:00'));
        await throughWizard(page, account, 'Hato Búfalo');
        await offer(page).waitFor();
        await page.getByRole('button', { name: /Búfalos/ }).click();
        await page.getByRole('status', { name: 'Cargando datos de ejemplo' }).waitFor();
        // The insertion writes hundreds of rows; the bound is for a loaded machine.
        await offer(page).waitFor({ state: 'detached', timeout: 180_000 });

        const room = page.getByTestId('situation-room');
        await room
          .getByTestId('sr-date-line')
          .filter({ hasText: /\d+ cabezas/i })
          .waitFor();
        await room.getByRole('tab', { name: 'Todo' }).click();
        await demoMilkFigure(page).waitFor();
        await room.locator('[data-kpi] .sr-kpi-value').first().waitFor();
        expect(await page.getByText(/de 5 completados/).count()).toBe(0);
        expect(await room.locator('[data-kpi]').count()).toBeGreaterThan(0);

        for (const theme of ['notion', 'military']) {
          await page.evaluate((t) => {
            localStorage.setItem('app-theme', t);
            localStorage.setItem('app-theme-manual', 'true');
          }, theme);
          await page.setViewportSize({ width: 1440, height: 900 });
          await page.reload();
          await demoMilkFigure(page).waitFor();
          expect(await page.evaluate(() => document.body.className)).toContain(`theme-${theme}`);
          // The offer stays away once the demo is in.
          expect(await offer(page).count()).toBe(0);
          for (const [width, height] of [
            [1440, 900],
            [375, 812],
          ] as const) {
            await page.setViewportSize({ width, height });
            await demoMilkFigure(page).waitFor();
            await screenshotAtRest(page, `${artifactsDir()}situation-room-bufalo-${theme}-${width}.png`);
          }
        }
      } finally {
        await own.close();
      }
    });
  },
);
