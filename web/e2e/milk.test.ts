// The milk control sheet in headless Chromium against the local cloud: litres typed into the
// day's sheet are saved by themselves, refused values stay on the sheet, and nothing typed is
// lost when the date changes; a female is in one lactation at a time. Each step starts where the
// last one left.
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

// yyyy-mm-dd as the screens write it, dd/mm/yyyy.
const display = (iso: string) => iso.split('-').reverse().join('/');

interface SentRequest {
  method: string;
  url: string;
  at: number;
}

describe.skipIf(!cloudBinary())('the milk control sheet', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let userId = '';
  let farm = '';
  const cows: Record<string, { id: string; lactation: string }> = {};
  const sent: SentRequest[] = [];

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}milk-${name}.png`, fullPage: true });
  const row = (code: string) => page.locator(`tr[data-animal="${code}"]`);
  const am = (code: string) => page.getByLabel(`AM (L) ${code}`, { exact: true });
  const pm = (code: string) => page.getByLabel(`PM (L) ${code}`, { exact: true });
  const saves = () =>
    sent.filter((r) => r.method === 'POST' && r.url.includes('/rest/v1/milk_weighing_records'));
  const records = async (code: string, date: string) =>
    (await must(
      db.from('milk_weighing_records').select('*').eq('animal_id', cows[code].id).eq('date', date),
    )) as Record<string, unknown>[];
  const figure = (label: string) => page.locator(`[data-figure="${label}"] dd`);

  beforeAll(async () => {
    harness = (await startScreenHarness('milk-fixtures'))!;
    const account = await confirmedAccount(harness.cloud, 'leche');
    db = account.client;
    userId = account.userId;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    for (const [code, name] of [
      ['V-1', 'Lucera'],
      ['V-2', 'Pinta'],
    ]) {
      const animal = (await must(
        db
          .from('animals')
          .insert({ user_id: userId, hacienda_id: farm, code, display_name: name, sex: 'hembra' })
          .select('id')
          .single(),
      )) as { id: string };
      const lactation = (await must(
        db
          .from('milk_lactation_periods')
          .insert({ user_id: userId, hacienda_id: farm, animal_id: animal.id, calving_date: day(-20) })
          .select('id')
          .single(),
      )) as { id: string };
      cows[code] = { id: animal.id, lactation: lactation.id };
    }
    // Yesterday's sheet has a record, so its rows are told apart from today's.
    await must(
      db.from('milk_weighing_records').insert({
        user_id: userId,
        hacienda_id: farm,
        animal_id: cows['V-1'].id,
        lactation_id: cows['V-1'].lactation,
        date: day(-1),
        am_liters: 5,
      }),
    );
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    page.on('request', (request) =>
      sent.push({ method: request.method(), url: request.url(), at: Date.now() }),
    );
    await page.goto(`${harness.origin}/?module=milk_weighing`);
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

  it('lists the animals in lactation with empty litres and no totals', async () => {
    await row('V-2').waitFor();
    expect(await am('V-1').inputValue()).toBe('0');
    expect(await row('V-1').locator('td').nth(6).textContent()).toBe('-');
    expect(await row('V-1').locator('td').nth(3).textContent()).toBe('20');
    // Yesterday's 5 L over seven days and two animals.
    await expect.poll(() => figure('Prom. Diario/Animal').textContent()).toBe('0.4 L');
    expect(await figure('En Lactancia').textContent()).toBe('2');
  });

  it('saves 12.5 typed in AM after 800 ms as one record, with a check mark and new card figures', async () => {
    const before = saves().length;
    const typedAt = Date.now();
    await am('V-1').fill('12.5');
    await row('V-1').getByLabel('Guardado').waitFor();
    expect(saves().length).toBe(before + 1);
    expect(saves().at(-1)!.at - typedAt).toBeGreaterThanOrEqual(800);
    const [record] = await records('V-1', day(0));
    expect(record).toMatchObject({
      am_liters: 12.5,
      pm_liters: 0,
      total_liters: 12.5,
      calf_size: 'sin_becerro',
      calf_present: false,
      milking_type: 'simple',
      notes: null,
      lactation_id: cows['V-1'].lactation,
    });
    expect(
      await must(
        db
          .from('animal_events')
          .select('id')
          .eq('source_id', record.id as string),
      ),
    ).toEqual([]);
    expect(await row('V-1').getAttribute('data-pending')).toBeNull();
    expect(await row('V-1').locator('td').nth(6).textContent()).toBe('12.5');
    // 5 + 12.5 L this week over seven days and two animals.
    await expect.poll(() => figure('Prom. Diario/Animal').textContent()).toBe('1.3 L');
    await shot('saved');
    await row('V-1').getByLabel('Guardado').waitFor({ state: 'detached' });
  });

  it('sends AM and PM typed one after the other as one request', async () => {
    const before = saves().length;
    await am('V-2').fill('8');
    await pm('V-2').fill('3.5');
    await row('V-2').getByLabel('Guardado').waitFor();
    expect(saves().length).toBe(before + 1);
    expect(await records('V-2', day(0))).toEqual([
      expect.objectContaining({ am_liters: 8, pm_liters: 3.5, total_liters: 11.5 }),
    ]);
    expect(await page.getByTestId('sheet-total').textContent()).toBe('24.0');
  });

  it('saves a change followed at once by another date before the new rows show', async () => {
    await am('V-2').fill('20');
    await page.getByLabel('Fecha:').fill(day(-1));
    await expect.poll(() => am('V-1').inputValue()).toBe('5');
    const saved = sent.findLastIndex(
      (r) => r.method === 'POST' && r.url.includes('/rest/v1/milk_weighing_records'),
    );
    const read = sent.findLastIndex(
      (r) =>
        r.method === 'GET' && r.url.includes('/rest/v1/milk_weighing_records') && r.url.includes(day(-1)),
    );
    expect(saved).toBeGreaterThanOrEqual(0);
    expect(saved).toBeLessThan(read);
    expect(await records('V-2', day(0))).toEqual([
      expect.objectContaining({ am_liters: 20, pm_liters: 3.5 }),
    ]);
    await page.getByLabel('Fecha:').fill(day(0));
    await expect.poll(() => am('V-2').inputValue()).toBe('20');
  });

  it('refuses 150 litres: the row stays highlighted, keeps the value across dates, and nothing is stored', async () => {
    const before = saves().length;
    await am('V-1').fill('150');
    await expect.poll(() => row('V-1').getAttribute('data-pending')).toBe('true');
    expect(await am('V-1').getAttribute('aria-invalid')).toBe('true');
    await page.getByLabel('Fecha:').fill(day(-1));
    await expect.poll(() => am('V-1').inputValue()).toBe('5');
    await page.getByLabel('Fecha:').fill(day(0));
    await expect.poll(() => am('V-1').inputValue()).toBe('150');
    expect(await row('V-1').getAttribute('data-pending')).toBe('true');
    expect(saves().length).toBe(before);
    expect(await records('V-1', day(0))).toEqual([expect.objectContaining({ am_liters: 12.5 })]);
    await shot('refused');
  });

  it('opens a lactation for a female found by search, with its start 1.5 months back', async () => {
    for (const [code, sex] of [
      ['N-7', 'hembra'],
      ['N-8', 'macho'],
    ])
      await must(db.from('animals').insert({ user_id: userId, hacienda_id: farm, code, sex }));
    await page.getByRole('button', { name: 'Nueva Lactación' }).first().click();
    const dialog = page.getByRole('dialog');
    const search = dialog.getByPlaceholder('Escribe el código o nombre, o clic para ver todas...');
    // A click into the empty field lists every female of the farm.
    await search.click();
    await dialog.getByRole('option').filter({ hasText: 'V-1' }).waitFor();
    expect(await dialog.getByRole('option').allInnerTexts()).toEqual(
      expect.arrayContaining([expect.stringContaining('N-7'), expect.stringContaining('V-2')]),
    );
    await search.fill('N-');
    await dialog.getByRole('option').filter({ hasText: 'V-1' }).waitFor({ state: 'detached' });
    await dialog.getByRole('option').filter({ hasText: 'N-7' }).waitFor();
    expect(await dialog.getByRole('option').allInnerTexts()).not.toContainEqual(
      expect.stringContaining('N-8'),
    );
    await dialog.getByRole('option').filter({ hasText: 'N-7' }).click();
    await dialog.getByText('✓ Animal seleccionado').waitFor();
    await dialog.getByRole('spinbutton').fill('1.5');
    await dialog.getByText(`Inicio aprox. ${day(-45)}`).waitFor();
    await dialog.getByRole('button', { name: 'Guardar' }).click();
    await dialog.waitFor({ state: 'detached' });
    await row('N-7').waitFor();
    const [lactation] = (await must(
      db.from('milk_lactation_periods').select('id, calving_date, status').eq('calving_date', day(-45)),
    )) as { id: string; calving_date: string; status: string }[];
    expect(lactation.status).toBe('active');
    await expect
      .poll(
        async () =>
          (await must(
            db.from('animal_events').select('event_type').eq('source_id', lactation.id),
          )) as unknown[],
      )
      .toEqual([{ event_type: 'lactation_start' }]);
    await page.getByRole('tab', { name: 'Animales' }).click();
    await page.locator(`li[data-lactation="${lactation.id}"]`).getByText('DEL 45d').waitFor();
  });

  it('edits a weighing from the history and shows the new litres once saved', async () => {
    await page.getByRole('tab', { name: 'Historial' }).click();
    const [record] = await records('V-2', day(0));
    const line = page.locator(`tr[data-record="${record.id}"]`);
    await line.getByRole('button', { name: 'Editar' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Editar Pesaje').waitFor();
    expect(await dialog.getByRole('combobox').first().isDisabled()).toBe(true);
    await dialog.getByLabel('AM (L)').fill('21.5');
    await dialog.getByText('Total (auto)').waitFor();
    await dialog.getByRole('button', { name: 'Guardar' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(() => line.locator('td').nth(3).textContent()).toBe('21.5');
    await shot('history');
    await page.getByRole('tab', { name: 'Planilla' }).click();
  });

  it('a dry-off from the sheet takes the row away and writes the end of the lactation', async () => {
    await row('V-2').getByRole('button', { name: 'Secar lactancia' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Registrar Secado').waitFor();
    await dialog.getByRole('button', { name: 'Confirmar Secado' }).click();
    await row('V-2').waitFor({ state: 'detached' });
    await row('V-1').waitFor();
    await expect
      .poll(async () =>
        (
          (await must(
            db.from('animal_events').select('event_type, payload').eq('source_id', cows['V-2'].lactation),
          )) as { event_type: string; payload: Record<string, unknown> }[]
        ).map((e) => [e.event_type, e.payload.dry_off_date]),
      )
      .toEqual([['lactation_end', day(0)]]);
    // V-1 and the lactation opened above remain.
    await expect.poll(() => figure('En Lactancia').textContent()).toBe('2');
    await shot('dried');
  });

  it('refuses "Nueva Lactación" for a female in lactation at her field, sending nothing, and one that overlaps her last', async () => {
    const lactations = () =>
      must(db.from('milk_lactation_periods').select('*').eq('hacienda_id', farm).order('id'));
    const before = await lactations();
    const posts = () =>
      sent.filter((r) => r.method === 'POST' && r.url.includes('/rest/v1/milk_lactation_periods')).length;
    const posted = posts();
    await page.getByRole('button', { name: 'Nueva Lactación' }).first().click();
    const dialog = page.getByRole('dialog');
    const search = dialog.getByPlaceholder('Escribe el código o nombre, o clic para ver todas...');
    const pick = async (code: string) => {
      await search.fill(code);
      await dialog.getByRole('option').filter({ hasText: code }).first().click();
    };
    const fieldMessage = dialog.getByRole('alert');
    await pick('V-1');
    await expect
      .poll(() => fieldMessage.textContent())
      .toBe(
        `Esta hembra ya está en lactación desde el ${display(day(-20))}. Registra su secado antes de abrir otra.`,
      );
    expect(await search.getAttribute('aria-invalid')).toBe('true');
    await dialog.getByRole('button', { name: 'Guardar' }).click();
    await fieldMessage.waitFor();
    await shot('second-lactation');
    expect(posts()).toBe(posted);

    // V-2 was dried off today: a lactation from 15 days back overlaps hers, the database says so
    // at the field, and one from today on is hers.
    await pick('V-2');
    await fieldMessage.waitFor({ state: 'detached' });
    await dialog.getByRole('spinbutton').fill('0.5');
    await dialog.getByRole('button', { name: 'Guardar' }).click();
    await expect
      .poll(() => fieldMessage.textContent())
      .toBe(
        `Esta lactación se superpone con otra de la misma hembra (del ${display(day(-20))} al ${display(day(0))}).`,
      );
    expect(await lactations()).toEqual(before);
    await dialog.getByRole('spinbutton').fill('0');
    await dialog.getByRole('button', { name: 'Guardar' }).click();
    await dialog.waitFor({ state: 'detached' });
    await row('V-2').waitFor();
  });
});
