import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { verifyLink, waitForMail } from './harness/outbox';
import { screenshotAtRest } from './harness/screenAtRest';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { demoOfferAnswered } from './harness/demoOffer';
import { signIn, throughWizard } from './harness/signIn';

const cloud = inject('cloud') as unknown as RunningCloud | undefined;
const origin = inject('pageOrigin');

/** Finishes the first-run wizard when a farm name is given, and opens the settings' team section. */
async function openTeam(page: Page, farm?: string) {
  if (farm) await throughWizard(page, farm);
  await page.getByTestId('main-layout').waitFor();
  await page.getByRole('button', { name: 'Ajustes' }).first().click();
  await page
    .getByRole('navigation', { name: 'Secciones de configuración' })
    .getByRole('button')
    .filter({ hasText: 'Equipo' })
    .click();
}

// The owner runs the team with e-mail sign-in from the settings: activation, invitations, and
// each member card's actions, against the local cloud.
describe.skipIf(!cloud)('team members in the team section', () => {
  let browser: Browser;
  let anaBrowser: Browser;
  let page: Page;
  let anaPage: Page;
  const stamp = `${process.pid}${Date.now()}`;
  const anaTyped = `  Ana.${stamp}@Example.COM `;
  const anaEmail = `ana.${stamp}@example.com`;
  const betoEmail = `beto.${stamp}@example.com`;
  const invites: Record<string, unknown>[] = [];

  const card = (p: Page, text: string) => p.getByTestId('member-card').filter({ hasText: text });
  const notice = (p: Page, text: string) => p.getByText(text, { exact: true }).first().waitFor();
  const shows = (c: ReturnType<typeof card>, id: 'member-role' | 'member-status', text: string) =>
    c
      .getByTestId(id)
      .filter({ hasText: new RegExp(`^${text}$`) })
      .waitFor();

  async function invite(email: string, role: string, name?: string) {
    await page.getByRole('button', { name: 'Invitar', exact: true }).click();
    const form = page.getByRole('form', { name: 'Invitar nuevo miembro' });
    await form.getByLabel('Email *').fill(email);
    if (name) await form.getByLabel('Nombre').fill(name);
    await form.getByLabel('Rol *').selectOption({ label: role });
    const send = form.getByRole('button', { name: 'Enviar invitacion' });
    expect(await send.isDisabled()).toBe(true);
    await form.getByRole('button', { name: 'Hato Grande' }).click();
    await send.click();
  }

  beforeAll(async () => {
    const owner = await confirmedAccount(cloud!, 'equipo');
    browser = await launchBrowser();
    anaBrowser = await launchBrowser();
    page = await browser.context.newPage();
    anaPage = await anaBrowser.context.newPage();
    page.on('dialog', (d) => void d.accept());
    anaPage.on('dialog', (d) => void d.accept());
    page.on('request', (r) => {
      if (r.url().includes('/functions/v1/invite-member')) invites.push(r.postDataJSON());
    });
    await demoOfferAnswered(page, owner.userId);
    await page.goto(origin);
    await signIn(page, owner);
    await openTeam(page, 'Hato Grande');
  });
  afterAll(async () => {
    await browser?.close();
    await anaBrowser?.close();
  });

  it('activates the account, invites by e-mail, and the invitation turns active when its link is used', async () => {
    await page.getByText('Activa tu cuenta para gestionar el equipo').waitFor();
    await page.getByRole('button', { name: 'Crear mi cuenta ahora' }).click();
    await notice(page, 'Cuenta creada correctamente');
    await page.getByTestId('member-count').filter({ hasText: '1 miembro' }).waitFor();
    expect(
      await card(page, 'Owner')
        .getByRole('button', { name: /^Opciones de/ })
        .count(),
    ).toBe(0);

    await invite(anaTyped, 'Veterinario — Sanidad y reproducción del rebaño', 'Ana');
    await notice(page, `Invitacion enviada a ${anaTyped.trim()}`);
    expect(invites).toEqual([
      {
        email: anaEmail,
        role_id: expect.any(String),
        hacienda_ids: [expect.any(String)],
        display_name: 'Ana',
      },
    ]);
    await shows(card(page, anaEmail), 'member-status', 'Invitado');
    await page.getByTestId('member-count').filter({ hasText: '2 miembros' }).waitFor();

    const mail = await waitForMail(cloud!.outbox, anaEmail, 'Te invitaron');
    // The link signs Ana in; as a member of the account she skips the first-run wizard.
    await anaPage.goto(verifyLink(mail));
    await anaPage.getByTestId('main-layout').waitFor();

    // The team reloads when the members tab opens again.
    await page.getByRole('tab', { name: /Perfiles/ }).click();
    await page.getByRole('tab', { name: /Miembros/ }).click();
    await shows(card(page, anaEmail), 'member-status', 'Activo');
  });

  it("changes a member's role, suspends and reactivates from the member's card", async () => {
    await invite(betoEmail, 'Consultor — Solo consulta');
    await notice(page, `Invitacion enviada a ${betoEmail}`);
    expect(invites.at(-1)).not.toHaveProperty('display_name');

    const ana = card(page, anaEmail);
    await ana.getByRole('button', { name: 'Opciones de Ana' }).click();
    expect(await ana.getByLabel('Cambiar rol').locator('option').allTextContents()).not.toContain('Owner');
    await ana.getByLabel('Cambiar rol').selectOption({ label: 'Capataz' });
    await notice(page, 'Rol actualizado');
    await shows(ana, 'member-role', 'Capataz');

    await ana.getByRole('button', { name: 'Suspender' }).click();
    await notice(page, 'Acceso suspendido');
    await shows(ana, 'member-status', 'Suspendido');
    await page.getByTestId('member-count').filter({ hasText: '2 miembros' }).waitFor();
    await ana.getByRole('button', { name: 'Reactivar' }).click();
    await notice(page, 'Acceso reactivado');
    await shows(ana, 'member-status', 'Activo');
    await page.getByTestId('member-count').filter({ hasText: '3 miembros' }).waitFor();
    await screenshotAtRest(page, join(artifactsDir(), 'team-members.png'));
  });

  it("shows the server's refusal when a member who may not manage the team changes a role", async () => {
    await openTeam(anaPage);
    const beto = card(anaPage, betoEmail);
    await beto.getByRole('button', { name: `Opciones de ${betoEmail}` }).click();
    await beto.getByLabel('Cambiar rol').selectOption({ label: 'Veterinario' });
    await notice(anaPage, 'No tienes permisos para gestionar el equipo.');
    await shows(beto, 'member-role', 'Consultor');
  });

  it('removes a member together with its farm access', async () => {
    const beto = card(page, betoEmail);
    await beto.getByRole('button', { name: `Opciones de ${betoEmail}` }).click();
    await beto.getByRole('button', { name: 'Eliminar' }).click();
    await notice(page, 'Miembro eliminado');
    await expect.poll(() => card(page, betoEmail).count()).toBe(0);
  });
});
