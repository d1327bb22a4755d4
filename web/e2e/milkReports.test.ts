// The milk reports in headless Chromium against the local cloud: each dialog opens from the milk
// screen, shows what its figures say, and reaches its download. Two cows (one a buffalo with two
// lactations) weighed in March 2025; each step starts where the last one left.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import * as XLSX from 'xlsx';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startScreenHarness, type ScreenHarness } from './screen-harness/buildHarness';

// The local calendar day, yyyy-mm-dd: the date the exported files carry.
function today(): string {
  const d = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

describe.skipIf(!cloudBinary())('the milk reports', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let dir = '';
  const ids: Record<string, string> = {};

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}milk-reports-${name}.png`, fullPage: true });
  const dialog = (title: string) => page.getByRole('dialog', { name: title });
  const download = async (d: Locator, format: string) => {
    await d.getByRole('button', { name: format, exact: true }).click();
    const [file] = await Promise.all([
      page.waitForEvent('download'),
      d.getByRole('button', { name: /^Descargar/ }).click(),
    ]);
    const path = join(dir, file.suggestedFilename());
    await file.saveAs(path);
    return { name: file.suggestedFilename(), bytes: await readFile(path) };
  };
  const csvLines = (bytes: Buffer) =>
    bytes
      .toString('utf8')
      .replace(/^\uFEFF/, '')
      .split('\r\n');
  const sheet = (bytes: Buffer, name: string) =>
    XLSX.utils.sheet_to_json<unknown[]>(XLSX.read(bytes).Sheets[name], { header: 1 });
  const openReport = async (label: string) => {
    await page.getByRole('button', { name: 'Exportar', exact: true }).click();
    await page.getByRole('menuitem', { name: new RegExp(label) }).click();
  };
  const close = async (d: Locator) => {
    await d.getByRole('button', { name: 'Cerrar' }).click();
    await d.waitFor({ state: 'detached' });
  };

  beforeAll(async () => {
    dir = await mkdtemp(join(tmpdir(), 'corralix-milk-reports-'));
    harness = (await startScreenHarness('milk-fixtures'))!;
    const account = await confirmedAccount(harness.cloud, 'lecheinf');
    db = account.client;
    const userId = account.userId;
    const farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    const base = { user_id: userId, hacienda_id: farm };
    for (const [code, name, type, lot] of [
      ['V-1', 'Lucera', 'vacuno', 'Norte'],
      ['B-2', 'Negra', 'bufalo', 'Sur'],
    ]) {
      const animal = (await must(
        db
          .from('animals')
          .insert({ ...base, code, display_name: name, sex: 'hembra', animal_type: type, current_lote: lot })
          .select('id')
          .single(),
      )) as { id: string };
      ids[code] = animal.id;
    }
    const lactation = async (code: string, calving: string, species: string, status = 'active') =>
      (
        (await must(
          db
            .from('milk_lactation_periods')
            .insert({ ...base, animal_id: ids[code], calving_date: calving, species, status })
            .select('id')
            .single(),
        )) as { id: string }
      ).id;
    const v1 = await lactation('V-1', '2025-02-01', 'vacuno');
    const b2old = await lactation('B-2', '2024-02-01', 'bufalo', 'dry');
    const b2 = await lactation('B-2', '2025-02-10', 'bufalo');
    const weigh = (code: string, lactationId: string, date: string, am: number, calf = 'sin_becerro') => ({
      ...base,
      animal_id: ids[code],
      lactation_id: lactationId,
      date,
      am_liters: am,
      pm_liters: 0,
      calf_size: calf,
    });
    await must(
      db.from('milk_weighing_records').insert([
        weigh('V-1', v1, '2025-03-02', 10),
        weigh('V-1', v1, '2025-03-09', 12),
        weigh('V-1', v1, '2025-03-15', 8, 'grande'),
        weigh('B-2', b2, '2025-03-05', 6),
        weigh('B-2', b2, '2025-03-12', 9),
        // The previous lactation's day in milk 23, against the current one's 23 (2025-03-05).
        weigh('B-2', b2old, '2024-02-24', 7),
      ]),
    );
    browser = await launchBrowser({ width: 1400, height: 1000 });
    page = await browser.context.newPage();
    await page.goto(`${harness.origin}/?module=milk_weighing`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.screenHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('active-farm').getByText('La Esperanza').waitFor();
  });
  afterEach(async (context) => {
    if (context.task.result?.state !== 'fail') return;
    await shot(`failed-${context.task.name.slice(0, 24)}`);
    // A dialog left open by a failed step would hide the screen from the next one.
    const open = page.getByRole('dialog');
    if (await open.count()) await open.getByRole('button', { name: 'Cerrar' }).click();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it('saves the blank control sheet of 2025-03-01 as planilla_leche_2025-03-01_vacia_<today>.pdf', async () => {
    await page.getByLabel('Fecha:').fill('2025-03-01');
    await page.locator('tr[data-animal="V-1"]').waitFor();
    await page.getByRole('button', { name: 'Exportar Planilla' }).click();
    const d = dialog('PLANILLA DE CONTROL LECHERO');
    await d.getByText('Selección: 2 de 2 animales').waitFor();
    await d.getByLabel('Planilla en blanco (para campo)').check();
    await d.getByLabel('Espacio para peso de campo').check();
    await d.getByText('P.Campo', { exact: true }).first().waitFor();
    await shot('blank-sheet');
    const pdf = await download(d, 'PDF');
    expect(pdf.name).toBe(`planilla_leche_2025-03-01_vacia_${today()}.pdf`);
    expect(pdf.bytes.subarray(0, 5).toString()).toBe('%PDF-');
    const csv = await download(d, 'CSV');
    // Codes, names, days in milk and calf letters print (the dash with the apostrophe every text
    // cell that begins like a formula gets); litres and the field weight stay empty.
    const [header, ...lines] = csvLines(csv.bytes);
    expect(header).toBe('#,Código,Animal,DEL,AM (L),PM (L),Total (L),Bec.,P.Campo');
    expect(lines).toEqual([
      expect.stringMatching(/^1,B-2,Negra,\d+,,,,-,$/),
      expect.stringMatching(/^2,V-1,Lucera,\d+,,,,-,$/),
    ]);
    await close(d);
  });

  it('downloads the quick CSV of the history range, LF lines and quoted cells', async () => {
    await page.getByRole('tab', { name: 'Historial' }).click();
    await page.getByLabel('Desde').fill('2025-03-01');
    await page.getByLabel('Hasta').fill('2025-03-15');
    await page.locator('tr[data-record]').nth(4).waitFor();
    await page.getByRole('button', { name: 'Exportar', exact: true }).click();
    const [file] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('menuitem', { name: 'Descarga rápida CSV (modo legacy)' }).click(),
    ]);
    expect(file.suggestedFilename()).toBe('pesaje_leche_2025-03-01_2025-03-15.csv');
    const path = join(dir, 'quick.csv');
    await file.saveAs(path);
    const lines = (await readFile(path)).toString('utf8').split('\n');
    expect(lines[0]).toBe(
      '\uFEFFFecha,Código,Animal,DEL,AM (L),PM (L),Total (L),Becerro,Presente,Tipo Ordeño,Notas',
    );
    expect(lines[1]).toBe('"2025-03-15","V-1","Lucera","42","8","0","8","Grande","No","Simple",""');
    expect(lines).toHaveLength(6);
  });

  it('exports the history report with its figures and a lot filter', async () => {
    await openReport('Histórico de pesajes');
    const d = dialog('INFORME DE HISTÓRICO LECHERO');
    await d.getByText('5 de 5 · 5 totales').waitFor();
    await d.getByLabel('Lote').selectOption('Norte');
    await d.getByText('3 de 3 · 5 totales').waitFor();
    const book = await download(d, 'Excel');
    expect(book.name).toBe(`historico_lecheria_${today()}.xlsx`);
    const summary = sheet(book.bytes, 'Resumen');
    expect(summary).toContainEqual(['Filtros: Periodo=01/03/2025 a 15/03/2025, Lote=Norte, Becerro=Todos']);
    expect(summary).toContainEqual(['Total Litros', '30.0']);
    expect(summary).toContainEqual(['Promedio diario (L)', '10.00']);
    await close(d);
  });

  it('compares 7-day windows ending 2025-03-15, drops first, and loads 14 days back outside the tab', async () => {
    await openReport('Comparativa');
    const d = dialog('INFORME COMPARATIVO DE PRODUCCIÓN LECHERA');
    // Day A 2025-03-01 (no weighing) against day B 2025-03-15 (V-1 only).
    await d.getByText('1 animales', { exact: true }).waitFor();
    await d.getByRole('button', { name: 'Ventana N días' }).click();
    await d.getByRole('button', { name: '7 días' }).click();
    await d.getByText('2 animales', { exact: true }).waitFor();
    const csv = await download(d, 'CSV');
    expect(csvLines(csv.bytes)).toEqual([
      'Código,Animal,Especie,Lote,Prom. actual (L),Días actual,Prom. anterior (L),Días anterior,Δ Prom.,Δ %',
      // V-1: 12 and 8 against 10; B-2: 9 against 6.
      'V-1,Lucera,Vacuno,Norte,10.00,2,10.00,1,0.0,0%',
      // Signed texts carry the apostrophe of every text cell that begins like a formula.
      "B-2,Negra,Búfalo,Sur,9.00,1,6.00,1,'+3.0,'+50.0%",
    ]);
    // A window ending before the tab's range reaches outside it: the dialog reads it itself.
    await d.getByLabel('Hasta:').fill('2025-03-04');
    await d.getByText('1 animales', { exact: true }).waitFor();
    await close(d);
  });

  it('describes the active lactations over a year back of weighings', async () => {
    await openReport('Análisis por lactancia');
    const d = dialog('INFORME ANALÍTICO DE LACTANCIAS');
    await d.getByText('2 lactancias', { exact: true }).waitFor();
    const book = await download(d, 'Excel');
    expect(book.name).toBe(`analisis_lactancia_${today()}.xlsx`);
    const rows = XLSX.utils.sheet_to_json<Record<string, string>>(XLSX.read(book.bytes).Sheets.Lactancias);
    expect(rows.map((r) => [r['Código'], r.DEL, r['Total (L)'], r['Pico (L)']])).toEqual([
      ['V-1', '42d', '30.0', '12.0'],
      ['B-2', '30d', '15.0', '9.0'],
    ]);
    expect(sheet(book.bytes, 'Resumen')).toContainEqual(['Lactancias analizadas', 2]);
    await d.getByLabel('DEL hasta').fill('35');
    await d.getByText('1 lactancias', { exact: true }).waitFor();
    await close(d);
  });

  it('sums the range by calf size', async () => {
    await openReport('Resumen agregado');
    const d = dialog('INFORME AGREGADO DE PRODUCCIÓN LECHERA');
    await d.getByRole('button', { name: 'Por tamaño de becerro' }).click();
    await d.getByText('2 grupos', { exact: true }).waitFor();
    const csv = await download(d, 'CSV');
    expect(csvLines(csv.bytes)).toEqual([
      'Grupo,Animales,Días con datos,Total Litros,Prom. diario (L),Mediana (L),σ (L),Pico (L)',
      'Sin Becerro,2,4,37.0,9.25,9.50,2.17,12.0',
      'Grande,1,1,8.0,8.00,8.00,0.00,8.0',
    ]);
    await close(d);
  });

  it('exports one animal’s production from its lactation, and compares it with its previous lactation', async () => {
    await page.getByRole('tab', { name: 'Animales' }).click();
    await page.locator('li[data-lactation]').filter({ hasText: 'Negra' }).getByText('Negra').click();
    await page.getByTitle('Exportar producción').click();
    const d = dialog('INFORME DE PRODUCCIÓN POR ANIMAL');
    await d.getByRole('button', { name: 'Lactancia actual completa' }).click();
    await d.getByText('2 registros').waitFor();
    const csv = await download(d, 'CSV');
    expect(csv.name).toBe(`produccion_B-2_${today()}.csv`);
    expect(csvLines(csv.bytes)).toEqual([
      'Fecha,AM (L),PM (L),Total (L),Becerro,Notas',
      '12/03/2025,9.0,0.0,9.0,Sin Becerro,',
      '05/03/2025,6.0,0.0,6.0,Sin Becerro,',
    ]);
    await d.getByRole('button', { name: 'Comparativa lactancia actual vs anterior' }).click();
    await d.getByText('2 puntos DEL').waitFor();
    const compared = await download(d, 'CSV');
    expect(csvLines(compared.bytes)).toEqual([
      'DEL,Lactancia actual (L),Lactancia anterior (L),Δ Litros,Δ %',
      "23,6.0,7.0,'-1.0,'-14.3%",
      "30,9.0,—,'+9.0,0%",
    ]);
    await shot('animal-compare');
    await close(d);
  });
});
