import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page, Route } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { signIn, throughWizard } from './harness/signIn';
import { screenshotAtRest } from './harness/screenAtRest';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

/** Signs in a new account and takes the setup wizard to its first farm. */
async function signedInWithFarm(page: Page, account: Account, farm: string) {
  await page.goto(origin);
  await signIn(page, account);
  // An account that already holds a farm goes straight to the layout.
  await page.getByLabel('Nombre de tu finca').or(page.getByTestId('main-layout')).waitFor();
  if (await page.getByTestId('main-layout').count()) return;
  await throughWizard(page, farm);
}

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);
// The demo's milk shows as a daily figure above zero on its card.
const demoMilkFigure = (page: Page) =>
  page.locator('[data-kpi] .sr-kpi-value', { hasText: /^[1-9][\d.,]*\s*lts\/d[ií]a$/i }).first();

const offer = (page: Page) => page.getByRole('dialog', { name: '¿Quieres ver la app en acción?' });

const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
};

// The latest 21:00 in Caracas (01:00 UTC) already past: the page's day is a day behind the UTC
// one, as D1 has it, and the database's own day, by which it averages each cow's last week of
// milk, still sees the page's weighings. A clock months away from the database's would leave
// every cow without a week's average and the milk ranking empty.
function lastCaracasEvening(): Date {
  const at = new Date();
  at.setUTCHours(1, 0, 0, 0);
  if (at.getTime() > Date.now()) at.setUTCDate(at.getUTCDate() - 1);
  return at;
}

// The gateway's own answer to a count, with the total set to `rows`.
async function countAnswer(route: Route, rows: number) {
  const response = await route.fetch();
  await route.fulfill({ response, headers: { ...response.headers(), 'content-range': `*/${rows}` } });
}

// The offer's own count of the user's rows (every farm, no rows fetched), not the checklist's.
const isOfferCount = (url: URL, table: string) =>
  url.pathname === `/rest/v1/${table}` &&
  url.searchParams.has('limit') &&
  !url.searchParams.has('hacienda_id');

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
      await signedInWithFarm(page, account, 'Hato Grande');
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

    /** A page in its own browser, for an account that must not meet the earlier flows' sessions. */
    async function ownPage() {
      const own = await launchBrowser({ width: 1440, height: 900 }, { timezoneId: 'America/Caracas' });
      const page = await own.context.newPage();
      await page.clock.setFixedTime(new Date('2026-03-05T21:00:00-04:00'));
      return { page, close: () => own.close() };
    }

    it('a user whose only sale is in the trash is not offered the demo, and the farm is marked', async () => {
      const account = await confirmedAccount(cloud as unknown as RunningCloud, 'vendio');
      const farm = await must(account.client.rpc('create_hacienda_with_check', { p_nombre: 'La Venta' }));
      const sale = await must(
        account.client
          .from('sales')
          .insert({ user_id: account.userId, hacienda_id: farm, fecha_inicio: '2026-02-01', litros: 10 })
          .select('id')
          .single(),
      );
      await must(
        account.client.from('sales').update({ deleted_at: new Date().toISOString() }).eq('id', sale!.id),
      );
      const { page, close } = await ownPage();
      try {
        await signedInWithFarm(page, account, 'La Venta');
        await expect.poll(() => stored(page, `demo-prompt-shown:${account.userId}:${farm}`)).toBe('true');
        await page.getByText(/de 5 completados/).waitFor();
        expect(await offer(page).count()).toBe(0);
        expect(await stored(page, `demo-prompt-shown:${account.userId}:global`)).toBeNull();
      } finally {
        await close();
      }
    });

    it('a farm switch while the counts run drops their answer and checks the new farm', async () => {
      const account = await confirmedAccount(cloud as unknown as RunningCloud, 'dosfincas');
      const farms = new Map<string, string>();
      for (const name of ['Primera', 'Segunda'])
        farms.set(await must(account.client.rpc('create_hacienda_with_check', { p_nombre: name })), name);
      const { page, close } = await ownPage();
      try {
        // Every moment the offer is drawn is noted, however briefly.
        await page.addInitScript(() => {
          const w = window as unknown as { offerSeen: boolean };
          w.offerSeen = false;
          new MutationObserver(() => {
            if (document.body?.textContent?.includes('¿Quieres ver la app en acción?')) w.offerSeen = true;
          }).observe(document, { subtree: true, childList: true, characterData: true });
        });
        const held: Route[] = [];
        // Once the new farm's answer is given, later checks get the same answer at once.
        let hasRows = false;
        await page.route(
          (url) => isOfferCount(url, 'sales') || isOfferCount(url, 'animals'),
          (route) => (hasRows ? countAnswer(route, 3) : void held.push(route)),
        );
        await signedInWithFarm(page, account, 'Primera');
        // The first farm's two counts are under way.
        await expect.poll(() => held.length).toBe(2);
        const first = await page.evaluate(
          (u) => localStorage.getItem(`corralix_active_hacienda:${u}`),
          account.userId,
        );
        const from = farms.get(first ?? '')!;
        const to = from === 'Primera' ? 'Segunda' : 'Primera';
        const sidebar = page.getByTestId('sidebar');
        await sidebar.hover();
        await sidebar.getByRole('button', { name: from }).first().click();
        await sidebar.getByRole('button', { name: `${to.charAt(0)} ${to}`, exact: true }).click();
        // The new farm's check asks again.
        await expect.poll(() => held.length).toBeGreaterThanOrEqual(4);
        const second = await page.evaluate(
          (u) => localStorage.getItem(`corralix_active_hacienda:${u}`),
          account.userId,
        );
        expect(second).not.toBe(first);

        // The old answer, no rows anywhere, would offer the demo; it comes in after the switch.
        for (const route of held.slice(0, 2)) await countAnswer(route, 0);
        // The new farm's answer: the account has rows, so this farm is marked and nothing shown.
        hasRows = true;
        for (const route of held.slice(2)) await countAnswer(route, 3);
        await expect.poll(() => stored(page, `demo-prompt-shown:${account.userId}:${second}`)).toBe('true');
        await page.getByText(/de 5 completados/).waitFor();
        expect(await page.evaluate(() => (window as unknown as { offerSeen: boolean }).offerSeen)).toBe(
          false,
        );
        expect(await stored(page, `demo-prompt-shown:${account.userId}:${first}`)).toBeNull();
      } finally {
        await close();
      }
    });

    it('"Búfalos" loads the demo and the Situation Room shows its cards, pictured in two themes and widths', async () => {
      const account = await confirmedAccount(cloud as unknown as RunningCloud, 'bufalos');
      // Its own browser: the shared one keeps the earlier flow's account signed in.
      const own = await launchBrowser({ width: 1440, height: 900 }, { timezoneId: 'America/Caracas' });
      try {
        const page = await own.context.newPage();
        await page.clock.setFixedTime(lastCaracasEvening());
        await signedInWithFarm(page, account, 'Hato Búfalo');
        await offer(page).waitFor();
        // The confetti draws in a worker made from a blob: the page's policy lets it run.
        await page.evaluate(() => {
          const seen = { refused: [] as string[], canvas: false };
          (window as unknown as { confettiSeen: typeof seen }).confettiSeen = seen;
          document.addEventListener('securitypolicyviolation', (e) =>
            seen.refused.push(`${e.violatedDirective} ${e.blockedURI}`),
          );
          new MutationObserver((changes) => {
            if (changes.some((c) => [...c.addedNodes].some((n) => n instanceof HTMLCanvasElement)))
              seen.canvas = true;
          }).observe(document.body, { childList: true });
        });
        await page.getByRole('button', { name: /Búfalos/ }).click();
        await page.getByRole('status', { name: 'Cargando datos de ejemplo' }).waitFor();
        // The insertion writes hundreds of rows; the bound is for a loaded machine.
        await offer(page).waitFor({ state: 'detached', timeout: 180_000 });
        expect(
          await page.evaluate(() => (window as unknown as { confettiSeen: unknown }).confettiSeen),
        ).toEqual({ refused: [], canvas: true });

        const room = page.getByTestId('situation-room');
        await room
          .getByTestId('sr-date-line')
          .filter({ hasText: /\d+ cabezas/i })
          .waitFor();
        await room.getByRole('tab', { name: 'Todo' }).click();
        await demoMilkFigure(page).waitFor();
        await room.locator('[data-kpi] .sr-kpi-value').first().waitFor();
        // Each of the 35 cows in milk has a week of weighings: seven ranked, the rest counted.
        const producers = room.locator('[data-ranking="top_milk_producers"]');
        await producers.locator('.sr-ranking-row').first().waitFor();
        expect(await producers.locator('.sr-code').allTextContents()).toEqual(
          Array.from({ length: 7 }, () => expect.stringMatching(/^BUF-0\d\d$/)),
        );
        expect(await producers.locator('.sr-ranking-foot').textContent()).toContain('+28 más');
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

        // The demo's ledger speaks the screens' words, so a counted exit from a demo lot finds
        // its head: 20 dry buffalo cows, 3 of them sold.
        await page.setViewportSize({ width: 1440, height: 900 });
        await page.evaluate(
          (userId) => localStorage.setItem(`tutorial-seen:${userId}:inventory`, 'true'),
          account.userId,
        );
        await page.goto(`${origin}/#/inventory`);
        await page.getByRole('heading', { name: 'Registro de Movimientos' }).waitFor();
        await page.getByRole('button', { name: 'Registrar salida' }).click();
        const exit = page.getByRole('dialog').last();
        await exit.getByRole('heading', { name: 'Registrar salida / baja' }).waitFor();
        await exit.getByRole('button', { name: 'Sin trazabilidad (lote)' }).click();
        await exit.getByPlaceholder(/Selecciona o escribe el propietario|Ej: Terval/).fill('Propias');
        await exit.getByLabel('Cantidad').fill('3');
        await exit
          .getByRole('combobox')
          .filter({ has: page.locator('option[value="bufalo"]') })
          .selectOption('bufalo');
        await exit
          .getByRole('combobox')
          .filter({ has: page.locator('option[value="hembra"]') })
          .selectOption('hembra');
        await exit
          .getByRole('combobox')
          .filter({ hasText: '— Seleccionar —' })
          .selectOption({ label: 'Búfalas Secas' });
        await exit.getByRole('button', { name: 'Registrar salida (3)' }).click();
        await page.getByText('3 animales vendidos', { exact: true }).waitFor();
        const farm = (await must(account.client.from('haciendas').select('id').limit(1).single())) as {
          id: string;
        };
        const rows = (await must(
          account.client
            .from('inventory_movements')
            .select('action, quantity, animal_type')
            .eq('hacienda_id', farm.id)
            .eq('lote', 'Búfalas Secas'),
        )) as { action: string; quantity: number; animal_type: string }[];
        expect(rows).toEqual(
          expect.arrayContaining([
            { action: 'Entrada', quantity: 20, animal_type: 'Búfala' },
            { action: 'Salida', quantity: 3, animal_type: 'Búfala' },
          ]),
        );
      } finally {
        await own.close();
      }
    });
  },
);
