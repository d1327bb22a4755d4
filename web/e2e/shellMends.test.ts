import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { signIn, tutorialsSeen } from './harness/signIn';
import type { RunningCloud } from './harness/cloud';
import { verifyLink, waitForMail } from './harness/outbox';
import { confirmedAccount } from './farm-harness/buildHarness';
import { demoOfferAnswered } from './harness/demoOffer';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

/** Marks every module's introduction as seen but `keep`, so only the flows that look for one see it. */
const hideTutorials = (page: Page, account: Account, keep: string[] = []) =>
  tutorialsSeen(page, account.userId, keep);

/**
 * The controls whose box leaves the window: across for every control, down for those that no
 * scrolling box can bring into view.
 */
async function outsideWindow(page: Page, scope: Locator): Promise<string[]> {
  const { width, height } = page.viewportSize()!;
  return scope.evaluateAll(
    (elements, [w, h]) => {
      const scrolls = (e: Element) => {
        for (let p = e.parentElement; p; p = p.parentElement) {
          const y = getComputedStyle(p).overflowY;
          if ((y === 'auto' || y === 'scroll') && p.scrollHeight > p.clientHeight) return true;
        }
        return false;
      };
      return elements
        .filter((e) => (e as HTMLElement).offsetParent !== null)
        .map((e) => ({ e, r: e.getBoundingClientRect() }))
        .filter(
          ({ e, r }) =>
            r.width > 0 &&
            (r.left < -0.5 || r.right > w + 0.5 || (!scrolls(e) && (r.top < -0.5 || r.bottom > h + 0.5))),
        )
        .map(
          ({ e, r }) =>
            `${(e.getAttribute('aria-label') ?? e.textContent ?? '').trim()} [${Math.round(r.left)}..${Math.round(r.right)}, ${Math.round(r.top)}..${Math.round(r.bottom)}]`,
        );
    },
    [width, height] as const,
  );
}

/** Opens the settings from the sidebar, or below 768 px from the drawer of the mobile bar. */
async function openSettings(page: Page) {
  if (page.viewportSize()!.width < 768) {
    await page.getByRole('button', { name: 'Ver todos los módulos' }).click();
    await page
      .getByRole('button', { name: /^Ajustes/ })
      .filter({ visible: true })
      .click();
  } else {
    // Narrow, the entry is named "Ajustes"; widened under the pointer, "Ajustes Configuración".
    await page
      .getByTestId('sidebar')
      .getByRole('button', { name: /^Ajustes/ })
      .click();
  }
  const dialog = page.getByRole('dialog', { name: 'Configuración' });
  await dialog.waitFor();
  return dialog;
}

/** The controls of the header and of the open settings dialog. */
const controls = (page: Page) =>
  page.locator('header, [aria-labelledby="settings-title"]').locator('button, input, select, a');

describe.skipIf(!cloud)('the shell as a new user meets it', () => {
  let browser: Browser;
  let page: Page;
  let owner: Account;

  beforeAll(async () => {
    owner = await confirmedAccount(cloud as unknown as RunningCloud, 'arreglos');
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await hideTutorials(page, owner);
    await demoOfferAnswered(page, owner.userId);
    await page.goto(origin);
    await signIn(page, owner);
    await page.getByLabel('Nombre de tu finca').fill('Los Samanes');
    await page.getByRole('button', { name: 'Continuar' }).click();
    await page
      .getByRole('button', { name: 'Saltar y usar todos los módulos' })
      .or(page.getByRole('button', { name: /Ceba \/ Carne/ }))
      .first()
      .click();
    await page.getByTestId('main-layout').waitFor();
  });
  afterAll(() => browser?.close());

  it('hovering then clicking each sidebar icon where it rests opens that module', async () => {
    for (const size of [
      { width: 1280, height: 800 },
      { width: 800, height: 600 },
    ]) {
      await page.setViewportSize(size);
      const sidebar = page.getByTestId('sidebar');
      await page.mouse.move(size.width - 5, size.height - 5);
      await expect.poll(async () => (await sidebar.boundingBox())!.width).toBe(80);
      const ids = await sidebar
        .locator('[data-module]')
        .evaluateAll((rows) => rows.map((r) => r.getAttribute('data-module')!));
      for (const id of ids) {
        // Where the icon rests while the sidebar is narrow.
        const icon = sidebar.locator(`[data-module="${id}"] button`).first();
        await icon.scrollIntoViewIfNeeded();
        const box = (await icon.boundingBox())!;
        const x = box.x + 30;
        const y = box.y + box.height / 2;
        await page.mouse.move(x, y);
        await expect.poll(async () => (await sidebar.boundingBox())!.width).toBe(240);
        await page.mouse.click(x, y);
        await expect.poll(() => new URL(page.url()).hash).toBe(`#/${id}`);
        await page.mouse.move(size.width - 5, size.height - 5);
        await expect.poll(async () => (await sidebar.boundingBox())!.width).toBe(80);
      }
    }
  });

  it('the expanded sidebar lies above the header, wordmark in view', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    const sidebar = page.getByTestId('sidebar');
    await sidebar.hover();
    await expect.poll(async () => (await sidebar.boundingBox())!.width).toBe(240);
    const wordmark = sidebar.getByText('Cloud', { exact: true });
    const box = (await wordmark.boundingBox())!;
    const topmost = await page.evaluate(
      ([x, y]) => document.elementFromPoint(x, y)?.textContent ?? '',
      [box.x + box.width / 2, box.y + box.height / 2],
    );
    expect(topmost).toBe('Cloud');
    expect(await wordmark.evaluate((e) => getComputedStyle(e).color)).toBe(
      await page.evaluate(() => {
        const probe = document.createElement('span');
        // The accent as words take it: its shade that reads on the theme's cards.
        probe.style.color = 'var(--accent-text)';
        document.body.append(probe);
        const color = getComputedStyle(probe).color;
        probe.remove();
        return color;
      }),
    );
    await page.screenshot({ path: join(artifactsDir(), 'mends-sidebar-800.png') });
    await page.mouse.move(790, 590);
  });

  it('the header and the settings keep every control inside 375 px and 800×600 windows; Escape closes the settings', async () => {
    for (const size of [
      { width: 375, height: 740 },
      { width: 800, height: 600 },
    ]) {
      await page.setViewportSize(size);
      for (const view of ['situation', 'supplies', 'genealogy']) {
        await page.goto(`${origin}/#/${view === 'situation' ? '' : view}`);
        await page.getByTestId('app-header').locator('h1').waitFor();
        expect(await outsideWindow(page, controls(page))).toEqual([]);
        // The title is whole, and the subtitle takes at most two lines.
        const cut = await page
          .getByTestId('app-header')
          .locator('h1')
          .evaluate((h) => h.scrollWidth > h.clientWidth);
        expect(cut).toBe(false);
        const subtitle = page.getByTestId('app-header').locator('h1 + p');
        if (await subtitle.isVisible()) {
          const lines = await subtitle.evaluate(
            (p) => p.getBoundingClientRect().height / parseFloat(getComputedStyle(p).lineHeight),
          );
          expect(lines).toBeLessThanOrEqual(2.1);
        }
      }
      await page.screenshot({ path: join(artifactsDir(), `mends-header-${size.width}.png`) });
      const dialog = await openSettings(page);
      for (const section of ['Módulos', 'Equipo', 'Perfil de Hacienda', 'Apariencia']) {
        await dialog.getByRole('button', { name: section }).click();
        await expect.poll(() => outsideWindow(page, controls(page).filter({ visible: true }))).toEqual([]);
      }
      await page.screenshot({ path: join(artifactsDir(), `mends-settings-${size.width}.png`) });
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
    }
  });

  it('the mobile bar tints its active tab, the dashboard and "Más" included', async () => {
    await page.setViewportSize({ width: 375, height: 740 });
    const bar = page.getByTestId('mobile-nav');
    const tint = (name: string) =>
      bar
        .getByRole('button', { name })
        .locator('span')
        .first()
        .evaluate((tile) => getComputedStyle(tile).backgroundColor);
    const clear = ['rgba(0, 0, 0, 0)', 'transparent'];
    for (const [path, tab] of [
      ['', 'Dashboard'],
      ['inventory', 'Inventar…'],
      ['supplies', 'Ver todos los módulos'],
    ]) {
      await page.goto(`${origin}/#/${path}`);
      await bar
        .getByRole('button', { name: tab, exact: true })
        .and(page.locator('[aria-current="page"]'))
        .waitFor();
      expect(clear).not.toContain(await tint(tab));
    }
    expect(clear).toContain(await tint('Dashboard'));
  });

  it('edits the same role twice through "← Volver"', async () => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(`${origin}/#/`);
    await openSettings(page);
    await page
      .getByRole('navigation', { name: 'Secciones de configuración' })
      .getByRole('button', { name: /Equipo/ })
      .click();
    await page.getByRole('button', { name: 'Crear mi cuenta ahora' }).click();
    await page.getByRole('button', { name: 'Roles', exact: true }).click();
    const editor = page.getByTestId('role-editor');
    for (let round = 0; round < 2; round++) {
      await editor.locator('[data-role="Capataz"]').hover();
      await editor.getByRole('button', { name: 'Editar Capataz' }).click();
      await editor.getByRole('heading', { name: 'Editar permisos' }).waitFor();
      await editor.getByRole('button', { name: '← Volver' }).click();
      await editor.getByRole('heading', { name: 'Roles del equipo' }).waitFor();
    }
    await page.keyboard.press('Escape');
    await editor.waitFor({ state: 'detached' });
    // The first Escape closed only the editor; the second closes the settings.
    await page.getByRole('dialog', { name: 'Configuración' }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Configuración' }).waitFor({ state: 'detached' });
  });

  it('a bulk move with one animal gone from the farm says why and drops it', async () => {
    const [farm] = (await owner.client.from('haciendas').select('id')).data as { id: string }[];
    const animals = await owner.client
      .from('animals')
      .insert(['MV-1', 'MV-2'].map((code) => ({ user_id: owner.userId, hacienda_id: farm.id, code })))
      .select('id, code');
    expect(animals.error).toBeNull();
    const lot = await owner.client
      .from('lotes')
      .insert({ user_id: owner.userId, hacienda_id: farm.id, nombre: 'Vacas Secas' })
      .select('id');
    expect(lot.error).toBeNull();

    await openSettings(page);
    await page
      .getByRole('navigation', { name: 'Secciones de configuración' })
      .getByRole('button', { name: /Lotes/ })
      .click();
    await page.getByRole('button', { name: 'Asignar animales' }).click();
    const dialog = page.getByRole('dialog', { name: 'Asignacion masiva de lote' });
    await dialog.getByText('Seleccionar todos (2)').click();
    await dialog.getByLabel('Lote destino').selectOption({ label: 'Vacas Secas' });
    // Meanwhile the second animal leaves the farm's herd on another device.
    const gone = (animals.data as { id: string; code: string }[]).find((a) => a.code === 'MV-2')!;
    const removed = await owner.client
      .from('animals')
      .update({ deleted_at: new Date().toISOString() })
      .eq('id', gone.id);
    expect(removed.error).toBeNull();
    await dialog.getByRole('button', { name: 'Mover 2 animales' }).click();
    const alert = dialog.getByRole('alert');
    await alert.getByText(/Se quitó de la selección 1 animal/).waitFor();
    expect(await alert.textContent()).toContain(
      'No se movió ningún animal: Uno o más animales no pertenecen a esta hacienda.',
    );
    await page.screenshot({ path: join(artifactsDir(), 'mends-bulk-refused.png') });
    await dialog.getByRole('button', { name: 'Mover 1 animal' }).click();
    await dialog.waitFor({ state: 'detached' });
    const moved = await owner.client
      .from('animals')
      .select('code, current_lote_id')
      .eq('hacienda_id', farm.id)
      .is('deleted_at', null);
    expect(moved.data).toEqual([{ code: 'MV-1', current_lote_id: (lot.data as { id: string }[])[0].id }]);
    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Configuración' }).waitFor({ state: 'detached' });
  });

  it('light themes keep every sidebar icon visible', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    await page.goto(`${origin}/#/`);
    const settings = await openSettings(page);
    await settings.getByRole('button', { name: /Apariencia/ }).click();
    // Dark themes draw the white Inventario icon on a dark sidebar; the light ones must not.
    for (const theme of ['Paper White', 'Aurora']) {
      await settings.getByRole('button', { name: new RegExp(theme) }).click();
      await page.screenshot({
        path: join(artifactsDir(), `mends-settings-${theme.replace(' ', '-')}-800.png`),
      });
      const look = await page
        .getByTestId('sidebar')
        .locator('[data-module="inventory"] svg')
        .first()
        .evaluate((icon) => {
          const bg = getComputedStyle(document.querySelector('[data-testid="sidebar"]')!).backgroundColor;
          return { icon: getComputedStyle(icon).color, bg };
        });
      expect(look.icon).not.toBe(look.bg);
      expect(look.icon).not.toMatch(/^rgba?\(255, 255, 255/);
    }
    await page.keyboard.press('Escape');
    await settings.waitFor({ state: 'detached' });
    await page.getByTestId('sidebar').hover();
    await page.screenshot({ path: join(artifactsDir(), 'mends-aurora-sidebar-800.png') });
    await page.setViewportSize({ width: 375, height: 740 });
    await page.screenshot({ path: join(artifactsDir(), 'mends-aurora-375.png') });
    await page.setViewportSize({ width: 800, height: 600 });
    await (await openSettings(page)).getByRole('button', { name: /Tactical Military/ }).click();
    await page.setViewportSize({ width: 375, height: 740 });
    await page.screenshot({ path: join(artifactsDir(), 'mends-military-375.png') });
    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Configuración' }).waitFor({ state: 'detached' });
  });

  it('changes the password from the settings, signs out and signs in with the new one', async () => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(`${origin}/#/`);
    const settings = await openSettings(page);
    await settings.getByRole('button', { name: /Perfil de Hacienda/ }).click();
    const next = 'Corral#Nuevo2027';
    await settings.getByLabel('Nueva contraseña', { exact: true }).fill(next);
    await settings.getByLabel('Confirmar contraseña', { exact: true }).fill(next);
    const save = settings.getByRole('button', { name: 'Actualizar contraseña' });
    await save.dblclick();
    await settings.getByText('Contraseña actualizada correctamente.').waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Cerrar Sesión' }).first().click();
    await page.getByText('Bienvenido de nuevo').waitFor();
    await signIn(page, owner);
    await page.getByText('Email o contraseña incorrectos. Verifica tus datos.').waitFor();
    await signIn(page, { email: owner.email, password: next });
    await page.getByTestId('main-layout').waitFor();
  });

  it('a confirmation link used twice says so on the sign-in screen', async () => {
    const email = `enlace.${Date.now()}@finca.test`;
    const other = await launchBrowser();
    try {
      const fresh = await other.context.newPage();
      await fresh.goto(origin);
      await fresh.getByRole('tab', { name: 'Registrarse' }).click();
      await fresh.getByLabel('Email', { exact: true }).fill(email);
      await fresh.getByLabel('Contraseña', { exact: true }).fill('Pradera2026!');
      await fresh.getByRole('button', { name: 'Crear Cuenta' }).click();
      await fresh.getByText('¡Cuenta creada!').waitFor();
      const link = verifyLink(await waitForMail(cloud!.outbox, email, 'Confirma'));
      await fetch(link, { redirect: 'manual' });
      await fresh.goto(link);
      await fresh
        .getByRole('alert')
        .getByText(
          'El enlace del correo ya se usó o caducó. Inicia sesión, o pide un enlace nuevo con "¿Olvidaste tu contraseña?".',
        )
        .waitFor();
      expect(new URL(fresh.url()).hash).toBe('');
    } finally {
      await other.close();
    }
  });
});
