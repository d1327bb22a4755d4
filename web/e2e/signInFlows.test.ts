import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { verifyLink, waitForMail } from './harness/outbox';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

// One account through its whole life: each step starts where the one before left the page.
describe.skipIf(!cloud)('accounts against the local cloud', () => {
  const email = `ana.${Date.now()}@finca.test`;
  const firstPassword = 'Pradera2026!';
  const newPassword = 'Potrero#2027';
  let browser: Browser;
  let page: Page;

  // A new owner's first sign-in opens the setup wizard; skipping it leads to the layout.
  const signedIn = async () => {
    const skip = page.getByRole('button', { name: 'Saltar y usar todos los módulos' });
    await skip.or(page.getByTestId('user-email')).waitFor();
    if (await skip.isVisible()) await skip.click();
    await page.getByTestId('user-email').waitFor();
  };
  const fill = async (label: string, value: string) => page.getByLabel(label, { exact: true }).fill(value);
  const signIn = async (password: string) => {
    await fill('Email', email);
    await fill('Contraseña', password);
    await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
  };
  const signOut = async () => {
    await page.getByRole('button', { name: 'Cerrar sesión' }).click();
    await page.getByText('Bienvenido de nuevo').waitFor();
  };

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await browser.context.newPage();
    // The accounts made here have no data, so the demo offer greets them; these flows close it.
    // On a loaded machine the offer can come up as the account signs out, and the sign-out then
    // takes it away while it is being closed: either way it is gone.
    const offer = page.getByTestId('demo-prompt-backdrop');
    await page.addLocatorHandler(offer, async () => {
      await Promise.any([
        page.locator('[aria-labelledby="demo-prompt-title"]').getByRole('button', { name: 'Cerrar' }).click(),
        offer.waitFor({ state: 'hidden' }),
      ]);
    });
    await page.goto(origin);
  });
  afterAll(() => browser.close());

  it('signs up and is asked to confirm by mail', async () => {
    await page.getByRole('tab', { name: 'Registrarse' }).click();
    await fill('Email', email);
    await fill('Contraseña', firstPassword);
    await expect(page.getByText('Seguridad: Fuerte').isVisible()).resolves.toBe(true);
    await page.getByRole('button', { name: 'Crear Cuenta' }).click();
    await page.getByText('¡Cuenta creada!').waitFor();
    await page.getByText('Revisa tu correo electrónico para confirmar tu cuenta.').waitFor();
  });

  it('the link in the mail signs in, and the address loses its tokens', async () => {
    const mail = await waitForMail(cloud!.outbox, email, 'Confirma');
    await page.goto(verifyLink(mail));
    await signedIn();
    await expect(page.getByTestId('user-email').textContent()).resolves.toBe(email);
    expect(page.url()).not.toContain('access_token');
    expect(page.url()).not.toContain('refresh_token');
  });

  it('a reload keeps the session', async () => {
    await page.reload();
    await signedIn();
  });

  it('a wrong password is refused in Spanish; the right one signs in', async () => {
    await signOut();
    await signIn('NoEsLaClave1');
    await expect(page.getByRole('alert').textContent()).resolves.toBe(
      'Email o contraseña incorrectos. Verifica tus datos.',
    );
    await expect(page.getByLabel('Email', { exact: true }).inputValue()).resolves.toBe(email);
    await fill('Contraseña', firstPassword);
    await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
    await signedIn();
  });

  it('a forgotten password is reset through the mailed link', async () => {
    await signOut();
    await page.getByRole('button', { name: '¿Olvidaste tu contraseña?' }).click();
    await fill('Email', email);
    await page.getByRole('button', { name: 'Enviar enlace' }).click();
    await page.getByText('Correo enviado').waitFor();

    const mail = await waitForMail(cloud!.outbox, email, 'Restablece');
    await page.goto(verifyLink(mail));
    await page.getByText('Define tu contraseña').waitFor();
    expect(page.url()).not.toContain('access_token');
    await expect(page.getByText(email).isVisible()).resolves.toBe(true);

    const tryPassword = async (password: string) => {
      await fill('Nueva contraseña', password);
      await fill('Confirmar contraseña', password);
      await page.getByRole('button', { name: 'Guardar contraseña' }).click();
    };
    await tryPassword(firstPassword);
    await page.getByText('La nueva contraseña debe ser distinta de la anterior.').waitFor();
    await tryPassword('🐄<b>x</b>'.repeat(1000));
    await page.getByText('La contraseña es demasiado larga: usa como máximo 72 caracteres.').waitFor();
    await tryPassword(newPassword);
    await page.getByText('¡Listo!').waitFor();
    await page.getByRole('button', { name: 'Continuar a la app' }).click();
    await signedIn();
  });

  it('afterwards only the new password opens the account', async () => {
    await signOut();
    await signIn(firstPassword);
    await page.getByText('Email o contraseña incorrectos. Verifica tus datos.').waitFor();
    await fill('Contraseña', newPassword);
    await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
    await signedIn();
  });

  it('signing out with the cloud unreachable still ends the session here, across a reload', async () => {
    await page.route('**/auth/v1/**', (route) => route.abort('connectionrefused'));
    await signOut();
    await page.unroute('**/auth/v1/**');
    await page.reload();
    await page.getByText('Bienvenido de nuevo').waitFor();
  });
});
