import { afterAll, beforeAll, beforeEach, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';

const cloud = inject('cloud');
const origin = inject('pageOrigin');
const HOSTILE = `<img src=x onerror="window.__pwned=1">🐄🐃'";--`;
// Ten thousand characters (code points, so no emoji is cut in half).
const huge = (tail = '') =>
  Array.from('ñ🐄'.repeat(5000))
    .slice(0, 10_000 - Array.from(tail).length)
    .join('') + tail;

describe.skipIf(!cloud)('the sign-in screen under bad input and a failing cloud', () => {
  let browser: Browser;
  let page: Page;
  const alertText = () => page.getByRole('alert').textContent();
  const submitButton = () => page.getByRole('button', { name: /Iniciar Sesión|Crear Cuenta/ });

  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(() => browser.close());
  beforeEach(async () => {
    page = await browser.context.newPage();
    await page.goto(origin);
    await page.getByText('Bienvenido de nuevo').waitFor();
  });

  const fill = async (email: string, password: string) => {
    await page.getByLabel('Email', { exact: true }).fill(email);
    await page.getByLabel('Contraseña', { exact: true }).fill(password);
  };

  it('empty fields are stopped by the form itself, nothing is sent', async () => {
    let sent = 0;
    page.on('request', (r) => void (r.url().includes('/auth/v1/') && sent++));
    await submitButton().click();
    expect(sent).toBe(0);
    await expect(
      page.getByLabel('Email', { exact: true }).evaluate((e) => (e as HTMLInputElement).validity.valid),
    ).resolves.toBe(false);
  });

  it.each([
    [
      'a 10,000-character e-mail',
      () => huge('@finca.test').replace(/[^a-z@.]/g, 'a'),
      'Pradera2026!',
      'El email no es válido. Revísalo e intenta de nuevo.',
    ],
    [
      'a 10,000-character password of emoji and markup',
      () => `bad.${Date.now()}@finca.test`,
      huge(HOSTILE),
      'La contraseña es demasiado larga: usa como máximo 72 caracteres.',
    ],
  ])('sign-up with %s gets a Spanish message and keeps the form', async (_name, email, password, text) => {
    await page.getByRole('tab', { name: 'Registrarse' }).click();
    const address = email();
    await fill(address, password);
    await submitButton().click();
    await expect(alertText()).resolves.toBe(text);
    await expect(page.getByLabel('Email', { exact: true }).inputValue()).resolves.toBe(address);
    await expect(submitButton().isEnabled()).resolves.toBe(true);
    await expect(page.evaluate(() => (window as { __pwned?: number }).__pwned)).resolves.toBeUndefined();
  });

  it("sign-up with an address that reads as an existing account's shows the service's refusal", async () => {
    const stamp = `${process.pid}.${Date.now()}`;
    const existing = await fetch(`${cloud!.url}/auth/v1/signup`, {
      method: 'POST',
      headers: { apikey: cloud!.key, 'content-type': 'application/json' },
      body: JSON.stringify({ email: `carmen.${stamp}@finca.test`, password: 'Pradera2026!' }),
    });
    expect(existing.status).toBe(200);
    await page.getByRole('tab', { name: 'Registrarse' }).click();
    // "rn" reads as "m", and the browser's own check of the field lets it through.
    await fill(`carrnen.${stamp}@finca.test`, 'Pradera2026!');
    await submitButton().click();
    await expect(alertText()).resolves.toBe(
      'Ese correo se parece demasiado al de una cuenta que ya existe; revisa que lo escribiste bien.',
    );
    await expect(submitButton().isEnabled()).resolves.toBe(true);
  });

  it('markup typed as a password signs nobody in and runs nothing', async () => {
    await fill(`nadie.${Date.now()}@finca.test`, HOSTILE);
    await submitButton().click();
    await expect(alertText()).resolves.toBe('Email o contraseña incorrectos. Verifica tus datos.');
    await expect(page.evaluate(() => (window as { __pwned?: number }).__pwned)).resolves.toBeUndefined();
  });

  it('a cloud that is down gives the connection message and the button back', async () => {
    await page.route('**/auth/v1/**', (route) => route.abort('connectionrefused'));
    await fill('ana@finca.test', 'Pradera2026!');
    await submitButton().click();
    await expect(alertText()).resolves.toBe('Error de conexión. Intenta de nuevo.');
    await expect(submitButton().isEnabled()).resolves.toBe(true);
    await expect(page.getByLabel('Contraseña', { exact: true }).inputValue()).resolves.toBe('Pradera2026!');
  });

  it('a cloud that never answers times out with the same message', async () => {
    await page.route('**/auth/v1/**', () => {
      // Held: the request never gets an answer.
    });
    await fill('ana@finca.test', 'Pradera2026!');
    await submitButton().click();
    await expect(submitButton().isDisabled()).resolves.toBe(true);
    await page.getByText('Error de conexión. Intenta de nuevo.').waitFor({ timeout: 30_000 });
    await expect(submitButton().isEnabled()).resolves.toBe(true);
  });
});
