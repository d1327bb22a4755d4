import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { signIn, tutorialsSeen } from './harness/signIn';
import { demoOfferAnswered } from './harness/demoOffer';
import { screenshotAtRest } from './harness/screenAtRest';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

// Module introductions open by themselves on a first visit; these flows are about the shell.
async function signInWithoutTutorials(page: Page, account: Account) {
  await tutorialsSeen(page, account.userId);
  await demoOfferAnswered(page, account.userId);
  await page.goto(origin);
  await signIn(page, account);
}

/** How wide the sidebar is drawn, in pixels. */
const sidebarWidth = (page: Page) =>
  page.getByTestId('sidebar').evaluate((el) => el.getBoundingClientRect().width);

/** Opens the layout at a route, whatever screen an earlier flow left behind. */
async function openLayout(page: Page, route = '') {
  await page.goto(`${origin}/${route}`);
  await page.getByTestId('main-layout').waitFor();
}

/** The module ids the sidebar lists, top to bottom. */
const sidebarModules = (page: Page) =>
  page
    .locator('[data-testid="sidebar"] [data-module]')
    .evaluateAll((rows) => rows.map((r) => r.getAttribute('data-module')));

// Rows as the test reads them; the client's inferred row types say nothing here.
type Row = Record<string, unknown>;

async function must(request: PromiseLike<{ data: unknown; error: unknown }>): Promise<Row[]> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data as Row[];
}

/**
 * The user's stored settings row. The wizard gives way to the layout at once and stores the row
 * afterwards, so the row is awaited rather than read right after the layout shows.
 */
async function storedSettings(account: Account): Promise<Row> {
  const read = async () =>
    (await must(account.client.from('user_settings').select('first_run_complete, enabled_modules')))[0];
  await expect.poll(read, { message: 'the settings row is stored' }).toBeDefined();
  return (await read())!;
}

/** The permission codes of a role's link rows. */
const linkCodes = (links: Row[]) => links.map((l) => (l.permissions as { code: string }).code);

// One owner from the first sign-in to roles, then one of the owner's team.
describe.skipIf(!cloud)('the page shell against the local cloud', () => {
  let browser: Browser;
  let page: Page;
  let owner: Account;
  let member: Account;
  const beef = [
    'sales',
    'health',
    'inventory',
    'genealogy',
    'reproduction',
    'weaning',
    'supplies',
    'activities',
    'ceba',
    'potreros',
    'milk_weighing',
    'tracer',
  ];

  beforeAll(async () => {
    const running = cloud as unknown as RunningCloud;
    [owner, member] = await Promise.all([
      confirmedAccount(running, 'duena'),
      confirmedAccount(running, 'vaquero'),
    ]);
    browser = await launchBrowser();
    page = await browser.context.newPage();
  });
  afterAll(() => browser?.close());

  it('a new owner gets the wizard; a preset stores its modules and creates the first farm', async () => {
    await signInWithoutTutorials(page, owner);
    await page.getByLabel('Nombre de tu finca').fill('Hato Grande');
    await page.getByRole('button', { name: 'Continuar' }).click();
    await page.getByRole('button', { name: /Ceba \/ Carne/ }).click();
    await page.getByTestId('main-layout').waitFor();
    const row = await storedSettings(owner);
    expect(row.first_run_complete).toBe(true);
    expect(row.enabled_modules).toHaveLength(13);
    const client: SupabaseClient = owner.client;
    const farms = await must(client.from('haciendas').select('nombre'));
    expect(farms).toEqual([{ nombre: 'Hato Grande' }]);
  });

  it('a reload shows the layout with exactly the enabled modules in the navigation', async () => {
    // A reload before the row is stored would start from the defaults; this flow is about a later one.
    await storedSettings(owner);
    await page.reload();
    await page.getByTestId('main-layout').waitFor();
    await expect(page.getByTestId('setup-wizard').count()).resolves.toBe(0);
    await expect.poll(() => sidebarModules(page)).toEqual(beef);
    await page.getByTestId('situation-room').waitFor();
    await page.screenshot({ path: join(artifactsDir(), 'shell-desktop.png') });
  });

  it('dragging a module by its grip reorders the list, and the order survives a reload', async () => {
    const sidebar = page.getByTestId('sidebar');
    await sidebar.hover();
    const grip = page.getByTestId('grip-tracer');
    await page.locator('[data-module="tracer"]').hover();
    const from = (await grip.boundingBox())!;
    const to = (await page.locator('[data-module="sales"]').boundingBox())!;
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    for (let y = from.y; y > to.y - 10; y -= 20) await page.mouse.move(from.x + from.width / 2, y);
    await page.mouse.up();
    await expect.poll(() => sidebarModules(page)).toEqual(['tracer', ...beef.filter((m) => m !== 'tracer')]);
    await page.reload();
    await page.getByTestId('main-layout').waitFor();
    await expect.poll(async () => (await sidebarModules(page))[0]).toBe('tracer');
    // A click on an item goes to its screen, with the shell's frame and the module's title.
    // The sidebar widens on hover (and shows the farm switcher); click once it is fully open.
    await page.getByTestId('sidebar').hover();
    await expect.poll(() => sidebarWidth(page)).toBe(240);
    await page.locator('[data-module="ceba"] button').first().click();
    await expect.poll(() => page.url()).toContain('#/ceba');
    await page.locator('[data-testid="ceba-screen"]').waitFor();
    await expect(page.getByTestId('app-header').locator('h1').textContent()).resolves.toBe('Modulo de Ceba');
  });

  it('the settings show the owner eight sections; roles are created from a base and edited, Owner is not', async () => {
    await openLayout(page, '#/ceba');
    await page.getByRole('button', { name: 'Ajustes' }).first().click();
    const sections = page.getByRole('navigation', { name: 'Secciones de configuración' }).getByRole('button');
    await expect(sections.count()).resolves.toBe(8);
    await sections.filter({ hasText: 'Equipo' }).click();
    await page.getByRole('button', { name: 'Crear mi cuenta ahora' }).click();
    await page.getByText('Cuenta creada correctamente').waitFor();
    await page.getByRole('button', { name: 'Roles', exact: true }).click();
    const editor = page.getByTestId('role-editor');
    await editor.locator('[data-role="Consultor"]').waitFor();
    await expect(editor.getByRole('button', { name: 'Editar Owner' }).count()).resolves.toBe(0);

    await editor.locator('[data-role="Consultor"]').hover();
    await editor.locator('[data-role="Consultor"]').getByRole('button', { name: 'Usar como base' }).click();
    await expect(editor.getByLabel('Nombre del rol *').inputValue()).resolves.toBe('Consultor (copia)');
    await editor.getByRole('button', { name: 'Potreros: Editar' }).click();
    await editor.getByRole('button', { name: 'Crear rol' }).click();
    // The editor closes once the server has the change.
    await editor.waitFor({ state: 'detached' });
    await page.getByText('Rol actualizado').first().waitFor();
    const [copy] = await must(owner.client.from('roles').select('id').eq('name', 'Consultor (copia)'));
    const links = await must(
      owner.client.from('role_permissions').select('permissions(code)').eq('role_id', copy.id),
    );
    expect(linkCodes(links)).toContain('potreros.write');

    // Bad names are refused with the reason, and what was typed stays in the form.
    await page.getByRole('button', { name: 'Roles', exact: true }).click();
    for (const [name, message] of [
      ['Consultor (copia)', 'Ya existe un rol llamado "Consultor (copia)". Usa otro nombre.'],
      ['x'.repeat(500), 'El nombre del rol no puede superar 60 caracteres.'],
    ]) {
      await editor.getByRole('button', { name: 'Crear rol desde cero' }).click();
      await editor.getByLabel('Nombre del rol *').fill(name);
      await editor.getByRole('button', { name: 'Crear rol' }).click();
      await page.getByText(message).waitFor();
      await expect(editor.getByLabel('Nombre del rol *').inputValue()).resolves.toBe(name);
      await editor.getByRole('button', { name: '← Volver' }).click();
    }
    await editor.getByRole('button', { name: 'Crear rol desde cero' }).click();
    await editor.getByLabel('Nombre del rol *').fill('   ');
    await expect(editor.getByRole('button', { name: 'Crear rol' }).isDisabled()).resolves.toBe(true);
    await editor.getByRole('button', { name: '← Volver' }).click();

    await editor.locator('[data-role="Capataz"]').hover();
    await editor.getByRole('button', { name: 'Editar Capataz' }).click();
    await editor.getByText('Rol del sistema — permisos editables').waitFor();
    await editor.getByRole('button', { name: 'Personal: Ver' }).click();
    await editor.getByRole('button', { name: 'Guardar permisos' }).click();
    // The editor closes once the server has the change.
    await editor.waitFor({ state: 'detached' });
    await page.getByText('Rol actualizado').first().waitFor();
    const [capataz] = await must(owner.client.from('roles').select('id').eq('name', 'Capataz'));
    const granted = await must(
      owner.client.from('role_permissions').select('permissions(code)').eq('role_id', capataz.id),
    );
    expect(linkCodes(granted)).toContain('personnel.read');
    await page.getByRole('button', { name: 'Cerrar', exact: true }).click();
  });

  it('a member sees only the modules the role reads, and the refusal on another path', async () => {
    const [account] = await must(owner.client.from('accounts').select('id'));
    const [role] = await must(owner.client.from('roles').select('id').eq('name', 'Consultor (copia)'));
    await must(
      owner.client.rpc('update_role_permissions', {
        p_role_id: role.id,
        p_permission_codes: ['sales.read', 'inventory.read', 'inventory.write'],
      }),
    );
    await must(
      owner.client
        .from('account_members')
        .insert({ account_id: account.id, role_id: role.id, invited_email: member.email, status: 'active' }),
    );
    const refused = await member.client.rpc('update_role_permissions', {
      p_role_id: role.id,
      p_permission_codes: [],
    });
    expect(refused.error?.code).toBe('42501');

    const second = await launchBrowser();
    const memberPage = await second.context.newPage();
    try {
      // A team member on a first run never gets the wizard.
      await signInWithoutTutorials(memberPage, member);
      await memberPage.getByTestId('main-layout').waitFor();
      await expect.poll(() => sidebarModules(memberPage)).toEqual(['sales', 'inventory']);
      await memberPage.goto(`${origin}/#/weaning`);
      await memberPage.getByText('No tenés acceso a este módulo').waitFor();
    } finally {
      await second.close();
    }
  });

  it('permissions that fail to load refuse every module and are retried; functions missing give full access', async () => {
    // The faked answers must not outlive this flow, whatever step fails.
    try {
      let calls = 0;
      await page.route('**/rest/v1/rpc/get_my_permissions', (route) => {
        calls++;
        return route.fulfill({
          status: 500,
          contentType: 'application/json',
          body: '{"code":"XX000","message":"boom"}',
        });
      });
      await page.reload();
      await page.getByTestId('main-layout').waitFor();
      expect(await sidebarModules(page)).toEqual([]);
      await page.goto(`${origin}/#/sales`);
      await page.getByText('No tenés acceso a este módulo').waitFor();
      await expect.poll(() => calls, { timeout: 60_000 }).toBeGreaterThanOrEqual(4);
      await page.unroute('**/rest/v1/rpc/get_my_permissions');

      await page.route('**/rest/v1/rpc/get_my_*', (route) =>
        route.fulfill({
          status: 404,
          contentType: 'application/json',
          body: '{"code":"PGRST202","message":"Could not find the function public.get_my_permissions without parameters in the schema cache"}',
        }),
      );
      await page.reload();
      await page.getByTestId('main-layout').waitFor();
      await expect.poll(() => sidebarModules(page).then((l) => l.length)).toBe(beef.length);
    } finally {
      await page.unrouteAll();
    }
  });

  it('a 375-pixel-wide window shows the bottom bar and the drawer of all modules', async () => {
    await page.setViewportSize({ width: 375, height: 740 });
    await page.goto(`${origin}/#/inventory`);
    const bar = page.getByTestId('mobile-nav');
    await bar.waitFor();
    await expect(bar.getByRole('button').allInnerTexts()).resolves.toEqual([
      'Dashboard',
      'Finanzas',
      'Inventar…',
      'Plan San…',
      'Reproduc…',
      'Más',
    ]);
    await page
      .getByRole('tab', { name: 'Movimientos' })
      .or(page.getByText('No se pudo cargar el inventario'))
      .first()
      .waitFor();
    await page.screenshot({ path: join(artifactsDir(), 'shell-mobile-375.png') });
    await bar.getByRole('button', { name: 'Ver todos los módulos' }).click();
    await page.getByText('Todos los módulos').waitFor();
    await screenshotAtRest(page, join(artifactsDir(), 'shell-mobile-375-drawer.png'));
  });
});
