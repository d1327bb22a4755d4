// The reproduction screen in headless Chromium against the local cloud: one farmer's cows from
// their births to a confirmed pregnancy; each step starts where the last one left.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startScreenHarness, type ScreenHarness } from './screen-harness/buildHarness';

// The local calendar day n days from now, yyyy-mm-dd.
function day(offset: number): string {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

describe.skipIf(!cloudBinary())('the reproduction screen', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let userId = '';
  let farm = '';
  const cows = { lucera: '', pinta: '' };
  const reopenCalls: string[] = [];

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}reproduction-${name}.png`, fullPage: true });
  const dialog = () => page.getByRole('dialog').last();
  const card = (name: string) => page.getByTestId('cycle-card').filter({ hasText: name });
  const newCow = async (code: string, name: string) =>
    (
      (await must(
        db
          .from('animals')
          .insert({ user_id: userId, hacienda_id: farm, code, display_name: name, sex: 'hembra' })
          .select('id')
          .single(),
      )) as { id: string }
    ).id;

  beforeAll(async () => {
    harness = (await startScreenHarness())!;
    const account = await confirmedAccount(harness.cloud, 'reproduccion');
    db = account.client;
    userId = account.userId;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    page.on('request', (request) => {
      if (request.url().includes('/rpc/reproduction_reopen_cycle')) reopenCalls.push(request.url());
    });
    await page.goto(`${harness.origin}/?module=reproduction`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.screenHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('active-farm').getByText('La Esperanza').waitFor();
  });
  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await shot(`failed-${context.task.name.slice(0, 24)}`);
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('a farm without cycles shows the empty state, nothing in the lists and no export', async () => {
    await page.getByText('No hay hembras registradas').waitFor();
    expect(await page.getByRole('button', { name: 'Exportar' }).isDisabled()).toBe(true);
    expect(await page.getByRole('tab').allInnerTexts()).toEqual([
      'Hembras registradas0',
      'Preñadas0',
      'Vacías0',
      'Por diagnosticar0',
      'Historial',
      'KPIs',
    ]);
  });

  it('"Crear ciclos faltantes" opens a cycle for each registered birth', async () => {
    cows.lucera = await newCow('V-100', 'Lucera');
    cows.pinta = await newCow('V-200', 'Pinta');
    for (const [mother, date, code] of [
      [cows.lucera, day(-100), 'C-1'],
      [cows.pinta, day(-10), 'C-2'],
    ])
      await must(
        db.rpc('genealogy_register_birth', {
          p_child_code: code,
          p_date: date,
          p_sex: 'hembra',
          p_animal_type: 'vacuno',
          p_mother_animal_id: mother,
          p_hacienda_id: farm,
        }),
      );
    await page.getByRole('button', { name: 'Crear ciclos faltantes' }).click();
    await page.getByText('Sincronizacion completa. 2 parto(s) procesado(s).', { exact: true }).waitFor();
    await card('Lucera').getByText('Apta para servicio', { exact: true }).waitFor();
    await card('Pinta').getByText('Postparto', { exact: true }).waitFor();
    await expect.poll(() => page.getByTestId('cycle-card').count()).toBe(2);
    await shot('cycles');
  });

  it('a service before the waiting period is refused in the form and cannot be saved', async () => {
    await card('Pinta').getByRole('button', { name: 'Servicio' }).click();
    const minimum = day(40);
    await dialog()
      .getByText(
        `Servicio antes del periodo de espera voluntario (VWP 50d). La fecha minima recomendada es ${minimum}.`,
      )
      .waitFor();
    expect(await dialog().getByRole('button', { name: 'Guardar evento' }).isDisabled()).toBe(true);
    await shot('vwp-objection');
    await dialog().getByRole('button', { name: 'Cancelar' }).click();
    await dialog().waitFor({ state: 'detached' });
  });

  it('a service and a positive check move the cow to Preñadas and write a confirmed pregnancy', async () => {
    await card('Lucera').getByRole('button', { name: 'Servicio' }).click();
    await dialog().getByLabel('Fecha').fill(day(-40));
    await dialog().getByLabel('Toro, pajilla o referencia').fill('Toro prestado');
    await dialog()
      .getByText('Texto libre (no vinculado a registro). Se guarda solo como referencia.')
      .waitFor();
    await dialog().getByRole('button', { name: 'Guardar evento' }).click();
    // Served 40 days ago, past the 30 days to the first check.
    await card('Lucera').getByText('Chequeo pendiente', { exact: true }).waitFor();

    await card('Lucera').getByRole('button', { name: 'Chequeo' }).click();
    await dialog().getByLabel('Resultado').selectOption('positive');
    await dialog().getByRole('button', { name: 'Guardar evento' }).click();
    await card('Lucera').getByText('Prenada', { exact: true }).waitFor();
    await page.getByRole('tab', { name: /^Preñadas/ }).click();
    await page
      .getByTestId('female-row')
      .filter({ hasText: 'Lucera' })
      .getByText('Preñada · en ciclo')
      .waitFor();
    await shot('pregnant');
    const feed = (await must(
      db.from('animal_events').select('event_type').eq('animal_id', cows.lucera).order('occurred_at'),
    )) as { event_type: string }[];
    expect(feed.map((e) => e.event_type)).toContain('pregnancy_confirmed');
  });

  it('without a parameters row the dialog shows the defaults', async () => {
    await page.getByRole('button', { name: 'Parametros reproductivos' }).click();
    await dialog().getByLabel('VWP vacuno (dias)').waitFor();
    const values = await dialog()
      .locator('input[type=number]')
      .evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value));
    expect(values).toEqual(['50', '60', '21', '30', '60', '45']);
    await shot('parameters');
    await dialog().getByRole('button', { name: 'Cancelar' }).click();
    await dialog().waitFor({ state: 'detached' });
  });

  it('a reopen reason of two characters is refused and sends nothing', async () => {
    const [pinta] = (await must(
      db.from('reproduction_cycles').select('id').eq('mother_animal_id', cows.pinta),
    )) as { id: string }[];
    await must(
      db
        .from('reproduction_cycles')
        .update({ closed_at: new Date().toISOString(), cycle_status: 'cerrada' })
        .eq('id', pinta.id),
    );
    await page.getByRole('tab', { name: 'Historial' }).click();
    await card('Pinta').getByRole('button', { name: 'Reabrir ciclo' }).waitFor();
    page.once('dialog', (prompt) => void prompt.accept(' ab '));
    await card('Pinta').getByRole('button', { name: 'Reabrir ciclo' }).click();
    await page.getByText('La razón debe tener al menos 3 caracteres.', { exact: true }).waitFor();
    expect(reopenCalls).toEqual([]);

    page.once('dialog', (prompt) => void prompt.accept('Cerrado por error'));
    await card('Pinta').getByRole('button', { name: 'Reabrir ciclo' }).click();
    await page
      .getByText('Ciclo reabierto. Quedó registrado en el historial del animal.', { exact: true })
      .waitFor();
    expect(reopenCalls).toHaveLength(1);
  });
});
