import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { screenshotAtRest } from './harness/screenAtRest';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { demoOfferAnswered } from './harness/demoOffer';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

// The owner manages local profiles from the team section of the settings.
describe.skipIf(!cloud)('local profiles in the team section', () => {
  let browser: Browser;
  let page: Page;
  let owner: Awaited<ReturnType<typeof confirmedAccount>>;
  const rpcCalls: string[] = [];

  const card = (name: string) => page.getByTestId('profile-card').filter({ hasText: name });
  const dialog = (title: string) => page.getByRole('dialog', { name: title });

  beforeAll(async () => {
    owner = await confirmedAccount(cloud as unknown as RunningCloud, 'perfiles');
    browser = await launchBrowser();
    page = await browser.context.newPage();
    page.on('request', (r) => {
      const m = /\/rest\/v1\/rpc\/([a-z_]+)/.exec(r.url());
      if (m) rpcCalls.push(m[1]);
    });
    await demoOfferAnswered(page, owner.userId);
    await page.goto(origin);
    await page.getByLabel('Email', { exact: true }).fill(owner.email);
    await page.getByLabel('Contraseña', { exact: true }).fill(owner.password);
    await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
    await page.getByLabel('Nombre de tu finca').fill('Hato Grande');
    await page.getByRole('button', { name: 'Continuar' }).click();
    await page.getByRole('button', { name: /Ceba \/ Carne/ }).click();
    await page.getByTestId('main-layout').waitFor();
    await page.getByRole('button', { name: 'Ajustes' }).first().click();
    await page
      .getByRole('navigation', { name: 'Secciones de configuración' })
      .getByRole('button')
      .filter({ hasText: 'Equipo' })
      .click();
    await page.getByRole('button', { name: 'Crear mi cuenta ahora' }).click();
    await page.getByText('Cuenta creada correctamente').waitFor();
    await page.getByRole('tab', { name: /Perfiles/ }).click();
    await page.getByText('Sin perfiles aún').waitFor();
  });
  afterAll(() => browser?.close());

  it('creates a profile; a short PIN is refused before any request and a repeated name by the server', async () => {
    await page.getByRole('button', { name: 'Crear perfil' }).click();
    const form = dialog('Crear perfil');
    await form.getByLabel('Nombre').fill('Luis Pérez');
    await form.getByLabel('PIN inicial (4-6 dígitos)').fill('123');
    const before = rpcCalls.length;
    await form.getByRole('button', { name: 'Crear perfil' }).click();
    await page.getByText('PIN debe ser 4-6 dígitos').first().waitFor();
    expect(rpcCalls.slice(before)).not.toContain('create_profile');
    await form.getByLabel('PIN inicial (4-6 dígitos)').fill('2468');
    await form.getByLabel('Hato Grande').check();
    await form.getByRole('button', { name: 'Crear perfil' }).click();
    await page.getByText('Perfil "Luis Pérez" creado').first().waitFor();
    await card('Luis Pérez').getByText('1 finca').waitFor();
    await card('Luis Pérez').getByText('LP').waitFor();

    await page.getByRole('button', { name: 'Crear perfil' }).click();
    await dialog('Crear perfil').getByLabel('Nombre').fill('Luis Pérez');
    await dialog('Crear perfil').getByLabel('PIN inicial (4-6 dígitos)').fill('1357');
    await dialog('Crear perfil').getByLabel('Hato Grande').check();
    await dialog('Crear perfil').getByRole('button', { name: 'Crear perfil' }).click();
    await page.getByText('Ya existe un perfil con ese nombre. Usa uno distinto.').first().waitFor();
    await dialog('Crear perfil').getByRole('button', { name: 'Cancelar' }).click();
    await expect.poll(() => page.getByTestId('profile-card').count()).toBe(1);
  });

  it('keeps an auto-lock of 300, resets the PIN and deletes only with the exact name', async () => {
    await card('Luis Pérez').getByRole('button', { name: 'Editar' }).click();
    const form = dialog('Editar perfil');
    await form.getByLabel('Auto-bloqueo (segundos de inactividad)').fill('300');
    await form.getByRole('button', { name: 'Guardar' }).click();
    await page.getByText('Perfil "Luis Pérez" actualizado').first().waitFor();
    await card('Luis Pérez').getByRole('button', { name: 'Editar' }).click();
    expect(
      await dialog('Editar perfil').getByLabel('Auto-bloqueo (segundos de inactividad)').inputValue(),
    ).toBe('300');
    await dialog('Editar perfil').getByRole('button', { name: 'Cancelar' }).click();

    await card('Luis Pérez').getByRole('button', { name: 'Resetear PIN' }).click();
    await dialog('Resetear PIN').getByLabel('Nuevo PIN').fill('975310');
    await dialog('Resetear PIN').getByRole('button', { name: 'Resetear' }).click();
    await page.getByText('PIN de Luis Pérez reseteado').first().waitFor();
    const { data } = await owner.client.rpc('list_profiles_for_account');
    const [luis] = data as { id: string }[];
    const check = await owner.client.rpc('validate_profile_pin', { p_profile_id: luis.id, p_pin: '975310' });
    expect(check.data).toMatchObject({ ok: true });

    await screenshotAtRest(page, join(artifactsDir(), 'team-profiles.png'));
    await card('Luis Pérez').getByRole('button', { name: 'Eliminar' }).click();
    const remove = dialog('Eliminar perfil').getByRole('button', { name: 'Eliminar' });
    await dialog('Eliminar perfil').getByLabel('Nombre del perfil').fill('luis pérez');
    expect(await remove.isDisabled()).toBe(true);
    await dialog('Eliminar perfil').getByLabel('Nombre del perfil').fill('Luis Pérez');
    await remove.click();
    await page.getByText('Sin perfiles aún').waitFor();
  });
});
