// The activities calendar in headless Chromium against a real local cloud: entries on a day,
// a work day the database wrote, the origin filter across tabs, the cells at two widths, and the
// one-day report's files.
import { join } from 'node:path';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import * as XLSX from 'xlsx';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { farmToday } from '../platform/bridge/dates';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startActivitiesHarness, type ActivitiesHarness } from './activities-harness/buildHarness';

const MONTHS = [
  'ENERO',
  'FEBRERO',
  'MARZO',
  'ABRIL',
  'MAYO',
  'JUNIO',
  'JULIO',
  'AGOSTO',
  'SEPTIEMBRE',
  'OCTUBRE',
  'NOVIEMBRE',
  'DICIEMBRE',
];

describe.skipIf(!cloudBinary())('the activities calendar', () => {
  let harness: ActivitiesHarness;
  let browser: Browser;
  let page: Page;
  let client: SupabaseClient;
  let account: { email: string; password: string; userId: string };
  let farm = '';
  let dir = '';
  const now = new Date();
  const monthKey = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}`;
  const dayKey = (day: number) => `${monthKey}-${String(day).padStart(2, '0')}`;

  async function openScreen(target: Page, query = '') {
    await target.goto(`${harness.origin}/${query}`);
    // Another tab of the same browser shares the session, as it would in the application.
    const signedOut = target.getByText('Sin sesión');
    await signedOut.or(target.getByTestId('month-grid')).waitFor();
    if (await signedOut.isVisible()) {
      expect(
        await target.evaluate(
          ([e, p]) => window.activitiesHarness.signIn(e, p),
          [account.email, account.password],
        ),
      ).toBeNull();
    }
    await target.getByTestId('month-grid').waitFor();
  }

  async function showMonth(target: Page, monthIndex: number, year: number) {
    const shown = async () => {
      const name = await target.getByTestId('month-name').textContent();
      const y = Number(
        await target.getByTestId('month-name').locator('xpath=following-sibling::p').textContent(),
      );
      return y * 12 + MONTHS.indexOf(name ?? '');
    };
    const wanted = year * 12 + monthIndex;
    for (let at = await shown(); at !== wanted; at = await shown()) {
      await target.getByRole('button', { name: at > wanted ? 'Mes anterior' : 'Mes siguiente' }).click();
      await expect.poll(shown).not.toBe(at);
    }
  }

  const cell = (target: Page, key: string) => target.locator(`[data-day="${key}"]`);
  const dialog = (target: Page) => target.getByRole('dialog');

  beforeAll(async () => {
    harness = (await startActivitiesHarness())!;
    const made = await confirmedAccount(harness.cloud, 'agenda');
    client = made.client;
    account = made;
    const created = await client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' });
    if (created.error) throw new Error(created.error.message);
    farm = created.data as string;
    const seeded = await client.from('activities').insert([
      {
        hacienda_id: farm,
        date: '05/03/2025',
        title: 'Revisión de destete',
        tasks: [
          {
            id: 't1',
            description: 'Pesar becerros',
            completed: true,
            priority: 'high',
            kind: 'weaning_review',
          },
          {
            id: 't2',
            description: 'Separar lote',
            completed: false,
            priority: 'medium',
            kind: 'weaning_review',
          },
        ],
        notes: 'Generada',
        status: 'in_progress',
      },
      // Odd shapes a database may hold: a day not zero-padded and a task without its fields.
      { hacienda_id: farm, date: '5/3/2025', title: 'Sin relleno', tasks: [{ id: 'x' }], status: 'pending' },
    ]);
    if (seeded.error) throw new Error(seeded.error.message);
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    await openScreen(page);
    dir = await mkdtemp(join(tmpdir(), 'corralix-activities-'));
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it('keeps a note on a day, its markup shown as text', async () => {
    await cell(page, dayKey(10)).click();
    // A day without entries opens straight on a new entry.
    await page.getByLabel('Título').fill('<b>Vaca 47</b> cojea');
    await page.getByLabel('Contenido').fill('Pata trasera izquierda');
    await page.getByRole('button', { name: 'Guardar' }).click();
    await dialog(page).getByText('1 entrada', { exact: true }).waitFor();
    await cell(page, dayKey(10)).getByTitle('<b>Vaca 47</b> cojea').waitFor();
    expect(await page.locator('[data-day] b').count()).toBe(0);
    await dialog(page).getByRole('button', { name: 'Cerrar' }).click();
    await dialog(page).waitFor({ state: 'detached' });
  });

  it('stores an event at 07:30 for 90 minutes and shows 1h 30m on its card', async () => {
    await cell(page, dayKey(11)).click();
    await page.getByRole('button', { name: /Evento/ }).click();
    await page.getByLabel('Título').fill('Visita del veterinario');
    await page.getByLabel('Hora').fill('07:30');
    await page.getByLabel('Duración (min)').fill('90');
    await page.getByRole('button', { name: 'Guardar' }).click();
    await dialog(page).getByTestId('event-duration').getByText('1h 30m').waitFor();
    expect(await dialog(page).getByTestId('event-time').textContent()).toBe('07:30');
    const { data } = await client
      .from('calendar_entries')
      .select('event_time, duration_minutes')
      .eq('title', 'Visita del veterinario');
    expect(data).toEqual([{ event_time: '07:30:00', duration_minutes: 90 }]);
    await dialog(page).getByRole('button', { name: 'Cerrar' }).click();
    await dialog(page).waitFor({ state: 'detached' });
  });

  it('keeps the editor and its text beside the error when a save fails', async () => {
    await cell(page, dayKey(12)).click();
    await page.getByLabel('Título').fill('Comprar sal mineral');
    await page.getByLabel('Contenido').fill('Diez sacos');
    await page.route('**/rest/v1/calendar_entries**', (route) =>
      route.request().method() === 'POST'
        ? route.fulfill({ status: 503, contentType: 'application/json', body: '{"message":"caído"}' })
        : route.fallback(),
    );
    await page.getByRole('button', { name: 'Guardar' }).click();
    await page.getByRole('alert').getByText('Error al guardar la entrada.').waitFor();
    await page.getByRole('button', { name: 'Guardar' }).waitFor();
    expect(await page.getByLabel('Título').inputValue()).toBe('Comprar sal mineral');
    expect(await page.getByLabel('Contenido').inputValue()).toBe('Diez sacos');
    await page.unroute('**/rest/v1/calendar_entries**');
    await page.getByRole('button', { name: 'Guardar' }).click();
    await dialog(page).getByText('1 entrada', { exact: true }).waitFor();
    await dialog(page).getByRole('button', { name: 'Cerrar' }).click();
    await dialog(page).waitFor({ state: 'detached' });
  });

  it('shows a work day the database wrote as green, “Auto” and read-only', async () => {
    await showMonth(page, 2, 2025);
    const day = cell(page, '2025-03-05');
    await day.getByTestId('work-day-bar').getByText('1/2').waitFor();
    await day.click();
    const card = dialog(page).getByRole('button', { name: 'Revisión de destete' });
    await card.getByText('Auto').waitFor();
    expect(await card.getAttribute('class')).toContain('entry-color-green');
    await card.click();
    await page.getByText(/generada automáticamente por otro módulo/).waitFor();
    expect(await page.getByLabel('Título').isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Guardar' }).count()).toBe(0);
    await page.screenshot({ path: `${artifactsDir()}activities-locked-work-day.png` });
    await page.getByRole('button', { name: 'Cancelar' }).click();
    await dialog(page).getByRole('button', { name: 'Cerrar' }).click();
    await dialog(page).waitFor({ state: 'detached' });
  });

  it('exports the one-day report as actividades-2025-03-05 and its workbook as actividades', async () => {
    await showMonth(page, 2, 2025);
    await cell(page, '2025-03-05').click();
    await page.getByRole('button', { name: 'Exportar este día' }).click();
    const report = page.getByRole('dialog', { name: 'INFORME DEL 05/03/2025' });
    await report.waitFor();
    const save = async (button: string) => {
      const [file] = await Promise.all([
        page.waitForEvent('download'),
        report.getByRole('button', { name: button }).click(),
      ]);
      const path = join(dir, file.suggestedFilename());
      await file.saveAs(path);
      await report.getByText('Archivo guardado exitosamente').waitFor();
      return { path, name: file.suggestedFilename() };
    };
    expect((await save('Descargar PDF')).name).toBe(`actividades-2025-03-05_${farmToday()}.pdf`);
    await report.getByRole('button', { name: 'Excel', exact: true }).click();
    const xlsx = await save('Descargar Excel');
    expect(xlsx.name).toBe(`actividades_${farmToday()}.xlsx`);
    const book = XLSX.readFile(xlsx.path);
    expect(book.SheetNames).toEqual(['Resumen', 'Jornadas', 'Tareas']);
    expect(XLSX.utils.sheet_to_json<string[]>(book.Sheets.Resumen, { header: 1 })[0]).toEqual([
      'INFORME DE ACTIVIDADES',
    ]);
    const tasks = XLSX.utils.sheet_to_json<Record<string, string>>(book.Sheets.Tareas);
    expect(tasks.map((t) => [t.Tarea, t.Prioridad, t.Tipo])).toEqual([
      ['Pesar becerros', 'Alta', 'weaning_review'],
      ['Separar lote', 'Media', 'weaning_review'],
    ]);
    await report.getByRole('button', { name: 'Cerrar' }).click();
  });

  it('keeps hidden origins under the user’s key and follows them in a second tab', async () => {
    const second = await browser.context.newPage();
    await openScreen(second);
    await showMonth(second, 2, 2025);
    await showMonth(page, 2, 2025);
    await page.getByRole('button', { name: 'Filtrar por origen' }).click();
    await page.getByRole('menuitemcheckbox', { name: /Destetes/ }).click();
    expect(
      await page.evaluate(
        (uid) => localStorage.getItem(`corralix_calendar_visibility:${uid}`),
        account.userId,
      ),
    ).toBe('["weaning"]');
    await second.getByTestId('hidden-count').getByText('−1').waitFor();
    // The work day's bar stays; its card and chip leave.
    await expect.poll(() => cell(second, '2025-03-05').getByTitle('Revisión de destete').count()).toBe(0);
    expect(await cell(second, '2025-03-05').getByTestId('work-day-bar').count()).toBe(1);
    await second.close();
    await page.getByRole('menuitemcheckbox', { name: /Destetes/ }).click();
    await page.getByTestId('hidden-count').waitFor({ state: 'detached' });
  });

  it('shows six dots and “+2” at 375 px, two chips and “+6 más” when wide', async () => {
    const rows = Array.from({ length: 8 }, (_, i) => ({
      hacienda_id: farm,
      entry_date: dayKey(20),
      format: 'note',
      title: `Nota ${i + 1}`,
      color: ['yellow', 'pink', 'blue', 'green', 'orange', 'red', 'purple', 'gray'][i],
    }));
    const { error } = await client.from('calendar_entries').insert(rows);
    if (error) throw new Error(error.message);
    const narrow = await browser.context.newPage();
    await narrow.setViewportSize({ width: 375, height: 812 });
    await openScreen(narrow);
    const day = cell(narrow, dayKey(20));
    await day.getByTestId('day-dots').getByText('+2').waitFor();
    expect(await day.getByTestId('day-dots').locator('span.rounded-full').count()).toBe(6);
    await narrow.screenshot({ path: `${artifactsDir()}activities-month-375.png`, fullPage: true });
    await narrow.setViewportSize({ width: 1280, height: 900 });
    await day.getByTestId('day-chips').getByText('+6 más').waitFor();
    expect(await day.getByTestId('day-chips').locator('[title]').count()).toBe(2);
    await narrow.close();
  });

  it.each(['military', 'aurora'])('draws the month in the %s theme', async (theme) => {
    const themed = await browser.context.newPage();
    await openScreen(themed, `?theme=${theme}`);
    await cell(themed, dayKey(20)).getByText('+6 más').waitFor();
    await screenshotAtRest(themed, `${artifactsDir()}activities-month-${theme}.png`);
    await themed.close();
  });
});
