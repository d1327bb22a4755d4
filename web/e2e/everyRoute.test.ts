import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { signIn, tutorialsSeen } from './harness/signIn';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { demoOfferAnswered } from './harness/demoOffer';
import { insertDemoDataWith } from '../demo/demoDataStore';
import { auditLayout } from './every-route/auditLayout';
import { seedLongValues, LONG_FARM_NAME } from './every-route/seedLongValues';
import { ROUTES } from './every-route/routes';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

const PHONE = { width: 360, height: 740 };
const TALL_PHONE = { width: 390, height: 844 };
const SMALL_WINDOW = { width: 800, height: 600 };
// The theme of the working day and a light one, each on the narrowest phone and in a small window;
// the taller phone in one theme only and without the screens' dialogs (they are the narrow phone's
// with more room), which keeps the walk's time in bounds.
const WALKS = [
  { theme: 'military', sizes: [PHONE, TALL_PHONE, SMALL_WINDOW] },
  { theme: 'aurora', sizes: [PHONE, SMALL_WINDOW] },
] as const;

function memoryStorage() {
  const map = new Map<string, string>();
  return {
    getItem: (k: string) => map.get(k) ?? null,
    setItem: (k: string, v: string) => void map.set(k, v),
    removeItem: (k: string) => void map.delete(k),
  };
}

describe.skipIf(!cloud)('every route and its main dialogs on phones and at 800×600', () => {
  let browser: Browser;
  let page: Page;
  let inFlight = 0;
  const refused: string[] = [];

  beforeAll(async () => {
    const running = cloud as unknown as RunningCloud;
    // A long address, a farm named with 100 characters, the demo herd, and figures at their ends.
    const owner = await confirmedAccount(running, 'administracion.de.la.hacienda.ganadera');
    const { data: farm, error } = await owner.client.rpc('create_hacienda_with_check', {
      p_nombre: LONG_FARM_NAME,
    });
    if (error) throw new Error(JSON.stringify(error));
    await insertDemoDataWith(
      { client: owner.client, storage: memoryStorage() },
      owner.userId,
      farm as string,
      'mixto',
    );
    await seedLongValues(owner.client, owner.userId, farm as string);

    browser = await launchBrowser(PHONE);
    page = await browser.context.newPage();
    page.on('request', () => void inFlight++);
    page.on('requestfinished', () => void inFlight--);
    page.on('requestfailed', () => void inFlight--);
    await demoOfferAnswered(page, owner.userId);
    page.on('console', (m) => {
      if (m.type() === 'error' && /Content Security Policy/.test(m.text())) refused.push(m.text());
    });
    await tutorialsSeen(page, owner.userId);
    await page.goto(origin);
    await signIn(page, owner);
    await page.getByTestId('main-layout').waitFor();
  });
  afterAll(() => browser?.close());

  /**
   * Waits until no request is running, no spinner shows, no entrance has a frame left to run (a
   * fading row is read at its final colours) and the layout holds still.
   */
  async function settle() {
    await expect
      .poll(async () => inFlight <= 0 && (await page.locator('.animate-spin:visible').count()) === 0)
      .toBe(true);
    // Every entrance with an end runs to it, and those it starts in turn (a screen that kept
    // starting new ones would be read after a few rounds all the same).
    await page.evaluate(async () => {
      const running = () =>
        document
          .getAnimations()
          .filter((a) => a.playState === 'running' && Number.isFinite(a.effect?.getComputedTiming().endTime));
      for (let round = 0, now = running(); now.length && round < 20; round++, now = running())
        await Promise.all(now.map((a) => a.finished.catch(() => undefined)));
    });
    await page.evaluate(
      () =>
        new Promise<void>((resolve) => {
          let last = '';
          const look = () => {
            const now = [...document.querySelectorAll('[role="dialog"], main')]
              .map((e) => {
                const r = e.getBoundingClientRect();
                return `${r.x},${r.y},${r.width},${r.height},${getComputedStyle(e).opacity},${e.childElementCount}`;
              })
              .join('|');
            if (now === last) return resolve();
            last = now;
            requestAnimationFrame(() => requestAnimationFrame(look));
          };
          look();
        }),
    );
  }

  /** Closes the top dialog with its own close or cancel button, or with Escape where it has none. */
  async function closeTop(before: number) {
    const dialog = page.getByRole('dialog').nth(before);
    const own = dialog
      .getByRole('button', { name: /^(Cancelar|Cerrar|Cerrar diálogo)$/ })
      .filter({ visible: true })
      .first();
    if (await own.count()) await own.click();
    else await page.keyboard.press('Escape');
    const discard = page.getByRole('button', { name: 'Descartar', exact: true });
    await expect
      .poll(async () => {
        if (await discard.isVisible()) await discard.click();
        return page.getByRole('dialog').count();
      })
      .toBe(before);
  }

  it('never scrolls sideways, covers or cuts nothing, and is readable and reachable', async () => {
    const started = Date.now();
    const problems: string[] = [];
    const shots = join(artifactsDir(), 'every-route');
    mkdirSync(shots, { recursive: true });

    let audited = 0;
    const check = async (label: string) => {
      await settle();
      const auditing = Date.now();
      for (const p of await auditLayout(page)) problems.push(`${label}: ${p}`);
      audited += Date.now() - auditing;
      await page.screenshot({ path: join(shots, `${label}.png`), animations: 'disabled' });
    };

    for (const { theme, sizes } of WALKS) {
      await page.evaluate((t) => {
        localStorage.setItem('app-theme', t);
        localStorage.setItem('app-theme-manual', 'true');
      }, theme);
      for (const size of sizes) {
        await page.setViewportSize(size);
        for (const route of ROUTES) {
          await page.goto(`${origin}/#${route.path}`);
          if (route.path === ROUTES[0].path) await page.reload();
          await page.getByTestId('main-layout').waitFor();
          const at = `${theme}-${size.width}-${route.name}`;
          await check(at);
          // On a phone the sales table keeps its first column and says that more columns follow.
          if (route.name === 'sales' && size.width < 768)
            await page.getByTestId('scroll-cue').first().waitFor();
          for (const tab of route.tabs ?? []) {
            await page.locator('main').getByRole('tab', { name: tab, exact: true }).click();
            await check(`${at}-${tab}`);
          }
          if (route.tabs) await page.locator('main').getByRole('tab').first().click();
          for (const opener of size === TALL_PHONE ? [] : route.dialogs) {
            const button = page
              .locator('main')
              .getByRole('button', { name: opener.button, exact: true })
              .first();
            await button.scrollIntoViewIfNeeded();
            if (await button.isDisabled()) {
              problems.push(`${at}: "${opener.button}" is disabled on the seeded farm`);
              continue;
            }
            const before = await page.getByRole('dialog').count();
            await button.click();
            await page.getByRole('dialog').nth(before).waitFor();
            await check(`${at}-${String(opener.button).replace(/[^\wñ]+/gi, '_')}`);
            await closeTop(before);
          }
        }
        // The shell's own dialogs: the settings, the search and, on a phone, the drawer.
        await page.goto(`${origin}/#/inventory`);
        await page.getByTestId('main-layout').waitFor();
        await page.getByRole('button', { name: 'Buscar animales' }).first().click();
        await check(`${theme}-${size.width}-search`);
        await page.keyboard.press('Escape');
        if (size.width < 768) {
          await page.getByRole('button', { name: 'Ver todos los módulos' }).click();
          const drawer = page.getByRole('dialog').last();
          await drawer.waitFor();
          await check(`${theme}-${size.width}-drawer`);
          await drawer.getByRole('button', { name: /^Ajustes/ }).click();
        } else {
          await page
            .getByTestId('sidebar')
            .getByRole('button', { name: /^Ajustes/ })
            .click();
        }
        const settings = page.getByRole('dialog', { name: 'Configuración' });
        await settings.waitFor();
        await check(`${theme}-${size.width}-settings`);
        await page.keyboard.press('Escape');
        await settings.waitFor({ state: 'hidden' });
      }
    }

    const seconds = (ms: number) => Math.round(ms / 1000);
    console.log(
      `every route: ${seconds(Date.now() - started)} s for every theme and size, ${seconds(audited)} s of it auditing`,
    );
    writeFileSync(join(shots, 'problems.txt'), [...problems, ...refused].join('\n') + '\n');
    expect([...problems, ...refused]).toEqual([]);
    // Every route in every theme and size in one walk: a loaded machine needs far more
    // than one flow's bound, and each wait inside still ends when the page shows what it waits for.
  }, 900_000);
});
