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

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

async function must<T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<NonNullable<T>> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data as NonNullable<T>;
}

// One owner deletes, restores and purges a farm, edits the farm profile and adds a farm.
describe.skipIf(!cloud)('the farm trash, the farm profile and the create-farm dialog', () => {
  let browser: Browser;
  let page: Page;
  let owner: Account;
  let esperanza = '';

  const settings = (p: Page) => p.getByRole('navigation', { name: 'Secciones de configuración' });
  const openSection = async (name: string) => {
    if ((await page.getByRole('navigation', { name: 'Secciones de configuración' }).count()) === 0) {
      await page.getByRole('button', { name: 'Ajustes' }).first().click();
    }
    await settings(page).getByRole('button').filter({ hasText: name }).click();
  };
  const manageRow = (name: string) => page.getByTestId('manage-farm').filter({ hasText: name });
  const typeFarmName = (name: string) =>
    page.getByLabel('Para confirmar, escribe el nombre exacto de la hacienda:').fill(name);
  const liveFarms = async () =>
    (await must(owner.client.from('haciendas').select('nombre').is('deleted_at', null).order('nombre'))).map(
      (f) => f.nombre,
    );

  beforeAll(async () => {
    owner = await confirmedAccount(cloud as unknown as RunningCloud, 'papelera');
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await demoOfferAnswered(page, owner.userId);
    await page.goto(origin);
    await page.getByLabel('Email', { exact: true }).fill(owner.email);
    await page.getByLabel('Contraseña', { exact: true }).fill(owner.password);
    await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
    await page.getByLabel('Nombre de tu finca').fill('Hato Grande');
    await page.getByRole('button', { name: 'Continuar' }).click();
    await page.getByRole('button', { name: /Ceba \/ Carne/ }).click();
    await page.getByTestId('main-layout').waitFor();
    esperanza = await must(owner.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    await must(
      owner.client
        .from('animals')
        .insert(
          ['E-1', 'E-2', 'E-3'].map((code) => ({ user_id: owner.userId, hacienda_id: esperanza, code })),
        ),
    );
    await page.reload();
    await page.getByTestId('main-layout').waitFor();
  });
  afterAll(() => browser?.close());

  it('a farm moves to the trash from the profile panel after its name is typed, and comes back', async () => {
    await openSection('Perfil de Hacienda');
    await manageRow('La Esperanza').getByText('3 filas de datos').waitFor();
    await manageRow('La Esperanza').getByRole('button', { name: 'Eliminar' }).click();
    const dialog = page.getByRole('dialog', { name: 'Mover hacienda a la papelera' });
    await dialog.getByText('Total de filas').waitFor();
    const yes = dialog.getByRole('button', { name: 'Sí, mover a la papelera' });
    await typeFarmName('la esperanza');
    expect(await yes.isDisabled()).toBe(true);
    await typeFarmName(' La Esperanza ');
    await screenshotAtRest(page, join(artifactsDir(), 'farm-trash-delete-dialog.png'));
    await yes.click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(liveFarms).toEqual(['Hato Grande']);
    await expect.poll(() => manageRow('La Esperanza').count()).toBe(0);

    await page.getByText('1 hacienda en la papelera').click();
    const card = page.getByTestId('trash-card').filter({ hasText: 'La Esperanza' });
    await card.getByText('30 días restantes').waitFor();
    await card.getByText('3 filas principales').waitFor();
    await screenshotAtRest(page, join(artifactsDir(), 'farm-trash-panel.png'));
    await card.getByRole('button', { name: 'Restaurar' }).click();
    await page.getByText('La papelera está vacía.').waitFor();
    await expect.poll(liveFarms).toEqual(['Hato Grande', 'La Esperanza']);
    expect(await must(owner.client.from('animals').select('code').eq('hacienda_id', esperanza))).toHaveLength(
      3,
    );
  });

  it('the switcher deletes a farm, and the trash purges it for good', async () => {
    await page.keyboard.press('Escape');
    await page.getByRole('navigation', { name: 'Secciones de configuración' }).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: /^Hacienda: / }).click();
    await page.getByRole('button', { name: 'Eliminar La Esperanza' }).click();
    const dialog = page.getByRole('dialog', { name: 'Mover hacienda a la papelera' });
    await typeFarmName('La Esperanza');
    await dialog.getByRole('button', { name: 'Sí, mover a la papelera' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(liveFarms).toEqual(['Hato Grande']);

    await openSection('Papelera');
    const card = page.getByTestId('trash-card').filter({ hasText: 'La Esperanza' });
    await card.getByRole('button', { name: 'Borrar ya' }).click();
    const purge = page.getByRole('button', { name: 'Sí, borrar permanentemente' });
    expect(await purge.isDisabled()).toBe(true);
    await typeFarmName('La Esperanza');
    await purge.click();
    await page.getByText('La papelera está vacía.').waitFor();
    expect(await must(owner.client.rpc('list_hacienda_trash'))).toEqual([]);
    expect(await must(owner.client.from('animals').select('id').eq('hacienda_id', esperanza))).toEqual([]);
  });

  it('a 2 MB logo is kept, a larger file or a PDF is refused, and a reset keeps the tax id', async () => {
    await openSection('Perfil de Hacienda');
    const file = page.getByTestId('logo-file');
    const png = (size: number) => ({
      name: 'logo.png',
      mimeType: 'image/png',
      buffer: Buffer.alloc(size, 1),
    });
    await file.setInputFiles(png(2_097_152));
    await page.getByText('Logo actualizado correctamente').waitFor();
    await page.getByText('Personalizado', { exact: true }).waitFor();
    await file.setInputFiles(png(2_097_153));
    await page.getByText('La imagen no debe superar 2MB').waitFor();
    await file.setInputFiles({
      name: 'logo.png',
      mimeType: 'application/pdf',
      buffer: Buffer.from('%PDF-1.4'),
    });
    await page.getByText('Por favor selecciona una imagen válida').waitFor();

    await page
      .getByLabel('RIF / ID legal (opcional) — aparece en el header de los informes exportados')
      .fill(' J-12345678-9 ');
    await page.getByRole('button', { name: 'Guardar' }).nth(1).click();
    await page.getByText('RIF / ID guardado correctamente').waitFor();
    await page.getByRole('button', { name: 'Restablecer todo a valores por defecto' }).click();
    await page.getByRole('button', { name: 'Confirmar' }).click();
    await page.getByText('Perfil restablecido correctamente').waitFor();
    expect(await page.getByLabel('Nombre de la Hacienda').inputValue()).toBe('Mi Hacienda');
    const [farm] = await must(
      owner.client.from('haciendas').select('nombre, logo_url, rif_id').is('deleted_at', null),
    );
    expect(farm).toEqual({ nombre: 'Mi Hacienda', logo_url: null, rif_id: 'J-12345678-9' });
    await screenshotAtRest(page, join(artifactsDir(), 'farm-profile-panel.png'));
  });

  it('a farm created from the switcher becomes the active one', async () => {
    await page.keyboard.press('Escape');
    await page.getByRole('navigation', { name: 'Secciones de configuración' }).waitFor({ state: 'detached' });
    await must(owner.client.rpc('create_hacienda_with_check', { p_nombre: 'Segunda' }));
    await page.reload();
    await page.getByRole('button', { name: /^Hacienda: / }).click();
    await page.getByRole('button', { name: 'Crear nueva hacienda' }).click();
    const dialog = page.getByRole('dialog', { name: 'Crear nueva hacienda' });
    const create = dialog.getByRole('button', { name: 'Crear hacienda' });
    await dialog.getByLabel('Nombre de la hacienda').fill('   ');
    expect(await create.isDisabled()).toBe(true);
    await dialog.getByLabel('Nombre de la hacienda').fill('  El Paraíso ');
    await create.click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Hacienda: El Paraíso' }).waitFor();
    expect(await liveFarms()).toEqual(['El Paraíso', 'Mi Hacienda', 'Segunda']);
  });
});
