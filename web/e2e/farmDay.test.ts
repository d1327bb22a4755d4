// One farm day in headless Chromium: a farmer in Caracas at 21:30, when the UTC date is already
// tomorrow, registers an entry, a death, a weighing and a birth, and reads each back in the
// ledger, the milk screen and the animal record with one date: the farm's. The page's clock is
// fixed at that instant and the database reckons its farm days from the same one; the gateway's
// clock and the session keep real time. Each step starts where the last one left.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startScreenHarness, type ScreenHarness } from './screen-harness/buildHarness';

const ZONE = 'America/Caracas';

// The latest 21:30 in Caracas (01:30 UTC) already past, so the session's real clock is ahead of
// the page's, never behind it.
function lastCaracasEvening(): Date {
  const at = new Date();
  at.setUTCHours(1, 30, 0, 0);
  if (at.getTime() > Date.now()) at.setUTCDate(at.getUTCDate() - 1);
  return at;
}

const AT = lastCaracasEvening();
// yyyy-mm-dd of an instant in a zone.
const dayIn = (at: Date, timeZone: string) => at.toLocaleDateString('en-CA', { timeZone });
const TODAY = dayIn(AT, ZONE);
const UTC_DAY = dayIn(AT, 'UTC');
const plusDays = (day: string, n: number) => {
  const at = new Date(`${day}T12:00:00Z`);
  at.setUTCDate(at.getUTCDate() + n);
  return at.toISOString().slice(0, 10);
};
const display = (day: string) => day.split('-').reverse().join('/');

describe.skipIf(!cloudBinary())('one farm day at 21:30 in Caracas', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let userId = '';
  let farm = '';
  const ids: Record<string, string> = {};

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = async (name: string) => {
    // Dialogs fade in against the page's own time, which the fixed clock holds still; the picture
    // shows them as they end.
    await page.evaluate(() => document.getAnimations().forEach((a) => a.finish()));
    await page.screenshot({ path: `${artifactsDir()}farm-day-${name}.png` });
  };
  const dialog = () => page.getByRole('dialog').last();
  const toast = (text: string) => page.getByText(text, { exact: true }).first().waitFor();
  const openDialog = async (button: string, title: string) => {
    await page.getByRole('button', { name: button }).click();
    await dialog().getByRole('heading', { name: title }).waitFor();
  };
  const openScreen = async (module: string) => {
    await page.goto(`${harness.origin}/?module=${module}&ficha=real`);
    await page.getByTestId('active-farm').getByText('La Esperanza').waitFor();
  };
  const animalId = async (code: string) =>
    (
      (await must(db.from('animals').select('id').eq('hacienda_id', farm).eq('code', code).single())) as {
        id: string;
      }
    ).id;
  // The record's way of writing a day, from the browser's own formatter.
  const fichaDay = (day: string) =>
    page.evaluate(
      (d) =>
        new Intl.DateTimeFormat('es-VE', { day: '2-digit', month: 'short', year: 'numeric' }).format(
          new Date(`${d}T00:00:00`),
        ),
      day,
    );

  beforeAll(async () => {
    expect(UTC_DAY).toBe(plusDays(TODAY, 1));
    harness = (await startScreenHarness('farm-day-fixtures'))!;
    const account = await confirmedAccount(harness.cloud, 'dia');
    db = account.client;
    userId = account.userId;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza', p_time_zone: ZONE }));
    await must(db.rpc('conf_set_farm_now', { p_at: AT.toISOString() }));
    browser = await launchBrowser({ width: 1280, height: 900 }, { locale: 'es-VE', timezoneId: ZONE });
    page = await browser.context.newPage();
    await page.clock.setFixedTime(AT);
    await page.goto(`${harness.origin}/?module=inventory&ficha=real`);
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

  it("enters two animals and records a death the same evening, both on the farm's date in the ledger", async () => {
    await page.getByRole('heading', { name: 'Registro de Movimientos' }).waitFor();
    await openDialog('Registrar animales', 'Entrada Masiva de Animales');
    let d = dialog();
    await d.getByLabel('Cantidad de filas a agregar').fill('1');
    await d.getByRole('button', { name: 'Agregar 1 filas' }).click();
    await d.getByLabel('Arete del animal 1').fill('V-1');
    await d.getByLabel('Sexo del animal 1').selectOption('hembra');
    // A cow of four: her lactation below started before her entry tonight.
    await d.getByLabel('Edad del animal 1').fill('4');
    await d.getByLabel('Arete del animal 2').fill('T-2');
    await d.getByLabel('Sexo del animal 2').selectOption('macho');
    await d.getByRole('button', { name: 'Registrar 2' }).click();
    await toast('2 animales registrados');

    await openDialog('Registrar salida', 'Registrar salida / baja');
    d = dialog();
    await d.getByTestId('exit-row').filter({ hasText: 'T-2' }).click();
    await d.getByRole('button', { name: 'Muerte' }).click();
    expect(await d.getByLabel('Fecha *').inputValue()).toBe(TODAY);
    await d.getByRole('button', { name: 'Dar de baja 1' }).click();
    await toast('1 animal dado de baja');

    const rows = page.getByTestId('movement-row');
    // The entry's two movements (one per sex) and the death's.
    await expect.poll(() => rows.count()).toBe(3);
    for (const text of await rows.allInnerTexts()) {
      expect(text).toContain(display(TODAY));
      expect(text).not.toContain(display(UTC_DAY));
    }
    const ledger = (await must(
      db.from('inventory_movements').select('action, date').eq('hacienda_id', farm),
    )) as {
      action: string;
      date: string;
    }[];
    expect(ledger.map((m) => [m.action, m.date]).sort()).toEqual([
      ['Entrada', TODAY],
      ['Entrada', TODAY],
      ['Muerte', TODAY],
    ]);
    ids.cow = await animalId('V-1');
    await shot('ledger');
  });

  it("types a weighing on tonight's control sheet and finds it with one DEL in every tab", async () => {
    await must(
      db.from('milk_lactation_periods').insert({
        user_id: userId,
        hacienda_id: farm,
        animal_id: ids.cow,
        calving_date: plusDays(TODAY, -44),
      }),
    );
    await openScreen('milk_weighing');
    const row = page.locator('tr[data-animal="V-1"]');
    await row.waitFor();
    expect(await page.getByLabel('Fecha:').inputValue()).toBe(TODAY);
    // The sheet's DEL is the database's count to the farm's today.
    expect(await row.locator('td').nth(3).textContent()).toBe('44');
    await page.getByLabel('AM (L) V-1', { exact: true }).fill('6');
    await row.getByLabel('Guardado').waitFor();
    const records = (await must(
      db.from('milk_weighing_records').select('date, total_liters').eq('animal_id', ids.cow),
    )) as { date: string; total_liters: number }[];
    expect(records).toEqual([{ date: TODAY, total_liters: 6 }]);

    await page.getByRole('tab', { name: 'Animales' }).click();
    await page.getByText('DEL 44d').waitFor();
    await page.getByRole('tab', { name: 'Historial' }).click();
    const line = page.locator('tr[data-record]');
    await line.first().waitFor();
    expect(await line.locator('td').first().allTextContents()).toEqual([display(TODAY)]);
    await shot('milk');
  });

  it('refuses a birth dated tomorrow and registers one of tonight', async () => {
    await openScreen('genealogy');
    await page.getByRole('button', { name: 'Nuevo' }).click();
    const d = dialog();
    await d.getByRole('heading', { name: 'Registrar Nacimiento' }).waitFor();
    expect(await d.getByLabel('Fecha').inputValue()).toBe(TODAY);
    await d.getByLabel('Código de la cría').fill('C-1');
    await d.getByLabel('Fecha').fill(plusDays(TODAY, 1));
    await d.getByRole('button', { name: 'Registrar y enlazar' }).click();
    await d.getByRole('alert').getByText('La fecha de nacimiento no puede ser posterior a hoy.').waitFor();
    await d.getByLabel('Fecha').fill(TODAY);
    await d.getByRole('button', { name: 'Registrar y enlazar' }).click();
    await toast('Nacimiento registrado');
    const births = (await must(db.from('births').select('date').eq('hacienda_id', farm))) as {
      date: string;
    }[];
    expect(births).toEqual([{ date: TODAY }]);
    ids.calf = await animalId('C-1');
  });

  it("shows the entry, the weighing and the birth on the farm's date in the animal record", async () => {
    const shown = await fichaDay(TODAY);
    const ficha = page.getByTestId('animal-ficha');
    const tab = (label: string) => ficha.getByRole('tab', { name: label, exact: true }).click();

    await page.evaluate((id) => window.screenHarness.openFicha(id), ids.cow);
    await tab('Historial');
    await ficha.getByText(shown).first().waitFor();
    await tab('Producción');
    await ficha.getByText(shown).first().waitFor();
    expect(await ficha.getByTestId('milk-figures').innerText()).toMatch(/DEL\s+44\b/);
    expect(await ficha.getByText(await fichaDay(UTC_DAY)).count()).toBe(0);
    await shot('record');
    await ficha.getByRole('button', { name: 'Cerrar ficha' }).click();
    await ficha.waitFor({ state: 'detached' });

    await page.evaluate((id) => window.screenHarness.openFicha(id), ids.calf);
    await ficha.getByText('Fecha Nacimiento').waitFor();
    await ficha.getByText(shown).first().waitFor();
    expect(await ficha.getByText(await fichaDay(UTC_DAY)).count()).toBe(0);
  });
});
