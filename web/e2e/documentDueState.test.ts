// A document's due state reads the same on the Situation Room and on Documents: one due today is
// urgent on both, never expired on one of them; one due yesterday is expired on both. The farm's
// clock stands at 21:00 in Caracas, when the UTC date is already tomorrow.
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import type { RunningCloud } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { signIn, tutorialsSeen } from './harness/signIn';
import { confirmedAccount } from './farm-harness/buildHarness';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
};

describe.skipIf(!cloud)('a document due today or yesterday, on the Situation Room and on Documents', () => {
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    const account = await confirmedAccount(cloud as unknown as RunningCloud, 'vencimientos');
    const db = account.client;
    const farm = await must(
      db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza', p_time_zone: 'America/Caracas' }),
    );
    await must(db.from('document_shelves').insert({ id: 'legal', hacienda_id: farm, label: 'Legal' }));
    await must(
      db.from('documents').insert(
        [
          ['Guía de movilización', '2026-03-05'],
          ['Permiso sanitario', '2026-03-04'],
          ['Registro de hierro', '2026-06-30'],
        ].map(([title, expiry_date]) => ({
          hacienda_id: farm,
          shelf_id: 'legal',
          title,
          type: 'expirable',
          expiry_date,
        })),
      ),
    );
    browser = await launchBrowser({ width: 1440, height: 900 }, { timezoneId: 'America/Caracas' });
    await tutorialsSeen(browser.context, account.userId);
    // No demo offer over the screens: the account has seen it.
    await browser.context.addInitScript(
      (id) => localStorage.setItem(`demo-prompt-shown:${id}:global`, 'true'),
      account.userId,
    );
    page = await browser.context.newPage();
    await page.clock.setFixedTime(new Date('2026-03-05T21:00:00-04:00'));
    await page.goto(origin);
    await signIn(page, account);
    await page.getByTestId('main-layout').waitFor();
  });
  afterAll(() => browser?.close());

  it('counts one expired and one due on the Situation Room, and Documents lists them so', async () => {
    const card = page.locator('[data-alert="documents_expiring"]');
    await card.locator('.sr-alert-meta').getByText('1 vencido · 1 por vencer', { exact: false }).waitFor();
    expect(await card.locator('.sr-alert-count').textContent()).toBe('2');
    await screenshotAtRest(page, `${artifactsDir()}documents-due-situation.png`);

    await card.click();
    const panel = page.getByTestId('expiring-panel');
    await panel.getByText('2 documentos requieren atención').waitFor();
    const entries = panel.getByTestId('expiring-entry');
    const texts = await entries.allTextContents();
    expect(texts).toHaveLength(2);
    expect(texts[0]).toContain('Permiso sanitario');
    expect(texts[0]).toContain('Hace 1 días');
    expect(texts[0]).toContain('Vencido');
    expect(texts[1]).toContain('Guía de movilización');
    expect(texts[1]).toContain('Hoy');
    expect(texts[1]).toContain('Urgente');
    // The same split as the dashboard's: one expired, one due.
    expect(texts.filter((t) => t.includes('Vencido'))).toHaveLength(1);
    await screenshotAtRest(page, `${artifactsDir()}documents-due-archive.png`);
  });
});
