// The report export dialog in headless Chromium: the files it saves, read back with the tools a
// user's machine would open them with.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as XLSX from 'xlsx';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { farmToday } from '../platform/bridge/dates';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { startReportsHarness, type ReportsHarness } from './reports-harness/buildHarness';
import {
  expectedLumaTable,
  jpegFacts,
  pdfImagePages,
  pdfImageSizes,
  pdfInfo,
  pdfText,
} from './reports-harness/fileChecks';

let harness: ReportsHarness;
let browser: Browser;
let dir: string;

beforeAll(async () => {
  harness = await startReportsHarness();
  browser = await launchBrowser({ width: 1400, height: 900 });
  dir = await mkdtemp(join(tmpdir(), 'corralix-reports-'));
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
  await rm(dir, { recursive: true, force: true });
});

async function open(query: string, timeout?: number, withoutWorkers = false): Promise<Page> {
  const page = await browser.context.newPage();
  // Some web views start no worker for the page; the files are then made on the page's thread.
  if (withoutWorkers) await page.addInitScript(() => Reflect.deleteProperty(window, 'Worker'));
  // Each flow starts without the choices an earlier one left in storage.
  await page.goto(`${harness.origin}/?${query}`, { timeout });
  await page.evaluate(() => localStorage.clear());
  await page.reload({ timeout });
  await page.getByRole('dialog', { name: /INFORME DE INVENTARIO/ }).waitFor({ timeout });
  return page;
}

/** Clicks the download button and keeps the file the page hands to the browser. */
async function download(page: Page, format: string, button: string): Promise<{ path: string; name: string }> {
  if (format !== 'PDF') await page.getByRole('button', { name: format, exact: true }).click();
  const [file] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: button }).click(),
  ]);
  const path = join(dir, file.suggestedFilename());
  await file.saveAs(path);
  await page.getByText('Archivo guardado exitosamente').waitFor();
  return { path, name: file.suggestedFilename() };
}

const pageHeight = (page: Page) =>
  page.locator('[data-report-page]').evaluate((el) => (el as HTMLElement).offsetHeight);

/** What the preview shows in its scrolling box: the lines on the screen, and how many are drawn. */
const previewView = (page: Page) =>
  page.evaluate(() => {
    const table = document.querySelector('[data-report-page] tbody')!;
    let scroller = table.parentElement!;
    while (getComputedStyle(scroller).overflowY !== 'auto') scroller = scroller.parentElement!;
    const box = scroller.getBoundingClientRect();
    const lines = [...table.querySelectorAll('tr')].filter((tr) => {
      const r = tr.getBoundingClientRect();
      return r.bottom > box.top && r.top < box.bottom;
    });
    return {
      texts: lines.filter((tr) => !tr.ariaHidden).map((tr) => tr.textContent ?? ''),
      // A line of room for rows not drawn yet, where rows should be.
      gap: lines.some((tr) => tr.ariaHidden === 'true'),
      drawn: table.querySelectorAll('tr').length,
      atEnd: scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1,
    };
  });

/** Scrolls the preview's box by `share` of its height, or to its end. */
const scrollPreview = (page: Page, share: number | 'end') =>
  page.evaluate((by) => {
    let scroller = document.querySelector('[data-report-page]')!.parentElement!;
    while (getComputedStyle(scroller).overflowY !== 'auto') scroller = scroller.parentElement!;
    scroller.scrollTop =
      by === 'end' ? scroller.scrollHeight : scroller.scrollTop + scroller.clientHeight * by;
  }, share);

/** The dialog on the PDF preview of every row, whatever an earlier flow left chosen. */
async function openPreview(query: string, timeout?: number): Promise<Page> {
  const page = await open(query, timeout);
  await page.getByRole('button', { name: 'PDF', exact: true }).click();
  await page.getByRole('button', { name: 'Todas las filtradas' }).click();
  return page;
}

/** The preview once it has drawn the rows where the user now looks. */
async function settledView(page: Page) {
  await expect.poll(async () => (await previewView(page)).gap).toBe(false);
  return previewView(page);
}

describe('report export in Chromium', () => {
  it('saves a one-page letter PDF whose page is text and lines, cell markup drawn as text', async () => {
    const page = await open('rows=12&orientation=portrait');
    expect(
      await page.locator('[data-report-page]').getByText('<b>Lucero</b>', { exact: false }).count(),
    ).toBe(1);
    const { path, name } = await download(page, 'PDF', 'Descargar PDF');
    expect(name).toBe(`inventario_${farmToday()}.pdf`);
    const info = pdfInfo(path);
    expect(info.Pages).toBe('1');
    expect(info['Page size']).toMatch(/^612(\.\d+)? x 792(\.\d+)? pts \(letter\)/);
    // No picture of the page: its header, statistics, table and footer are selectable text.
    expect(pdfImagePages(path)).toEqual([]);
    const text = pdfText(path);
    for (const shown of [
      'La Esperanza',
      'INFORME DE INVENTARIO',
      'PESO TOTAL',
      'B-00001',
      '<b>Lucero</b>',
      'Vaca 12',
      'Corralix •',
    ])
      expect(text).toContain(shown);
    expect(text).toMatch(/GENERADO POR:\s+ana@finca\.test/);
    // The total line: the count of codes and the sum of weights.
    expect(text).toMatch(/\b12\s+3765\b/);
    execFileSync('pdftoppm', ['-r', '60', '-png', path, `${artifactsDir()}report-one-page`]);
    expect(await page.evaluate(() => (window as unknown as { __xss?: number }).__xss)).toBeUndefined();
    await page.close();
  });

  it("draws the farm's logo into the PDF as its one picture, at twice its size on the page", async () => {
    // A 3:1 logo, drawn 32 px high on the page.
    const logo =
      'data:image/svg+xml,' +
      encodeURIComponent(
        '<svg xmlns="http://www.w3.org/2000/svg" width="90" height="30"><rect width="90" height="30" fill="#b91c1c"/></svg>',
      );
    const page = await open(`rows=3&orientation=portrait&logo=${encodeURIComponent(logo)}`);
    await page.getByRole('img', { name: 'Logo' }).waitFor();
    const { path } = await download(page, 'PDF', 'Descargar PDF');
    expect(pdfImagePages(path)).toEqual([1]);
    expect(pdfImageSizes(path)).toEqual([[192, 64]]);
    await page.close();
  });

  it('cuts a long grouped report into the right number of pages, showing progress meanwhile', async () => {
    const page = await open('rows=240&group=lote&orientation=portrait');
    const height = await pageHeight(page);
    // Strips are as high as a letter page is at the page's own width: 1056 px for 816 px.
    const expected = Math.ceil((height * 2) / ((279.4 / 215.9) * 1632) - 1e-9);
    expect(expected).toBeGreaterThan(2);
    // Every text the status line shows while the export runs.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { statusTexts: string[] }).statusTexts = seen;
      const status = document.querySelector('[role="status"]')!;
      new MutationObserver(() => seen.push(status.textContent ?? '')).observe(status, {
        subtree: true,
        childList: true,
        characterData: true,
      });
    });
    const [file] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Descargar PDF' }).click(),
    ]);
    const seen = await page.evaluate(() => (window as unknown as { statusTexts: string[] }).statusTexts);
    expect(seen).toContain(`Generando página ${expected} de ${expected}…`);
    const path = join(dir, 'long.pdf');
    await file.saveAs(path);
    expect(pdfInfo(path).Pages).toBe(String(expected));
    // Every page but the last (which may hold only the page's bottom margin) has its own rows;
    // the groups follow in order and the grand total (count and weight) comes after them.
    const pages = Array.from({ length: expected }, (_, i) => pdfText(path, i + 1));
    for (const text of pages.slice(0, -1)) expect(text).toMatch(/B-\d{5}/);
    expect(pages[0]).toContain('LOTE: NORTE');
    expect(pages.join('\n')).toMatch(
      /LOTE: NORTE[^]*LOTE: SUR[^]*LOTE: ORDEÑO[^]*LOTE: \(SIN VALOR\)[^]*\b240\s+86200\b/,
    );
    execFileSync('pdftoppm', [
      '-r',
      '40',
      '-png',
      '-f',
      '1',
      '-l',
      '2',
      path,
      `${artifactsDir()}report-long`,
    ]);
    await page.close();
  });

  it('closes at once when "Cancelar" is clicked during a long export', async () => {
    const page = await open('rows=2000&orientation=portrait');
    const downloads: string[] = [];
    page.on('download', (d) => downloads.push(d.suggestedFilename()));
    await page.getByRole('button', { name: 'Descargar PDF' }).click();
    await page.getByText(/Preparando la página/).waitFor();
    await page.getByRole('button', { name: 'Cancelar' }).click();
    await page.getByText('Cerrado').waitFor();
    expect(downloads).toEqual([]);
    await page.close();
  });

  it('prints every row of a report longer than its preview draws once, in order, groups and totals kept', async () => {
    const rows = 2_100;
    const page = await open(`rows=${rows}&group=lote&orientation=landscape`);
    const { path } = await download(page, 'PDF', 'Descargar PDF');
    const text = pdfText(path);
    // The rows of each lot in turn, as the harness deals them out: Norte, Sur, Ordeño, none.
    const expected = [0, 1, 2, 3].flatMap((lot) =>
      Array.from({ length: rows / 4 }, (_, i) => `B-${String(i * 4 + lot + 1).padStart(5, '0')}`),
    );
    expect(text.match(/B-\d{5}/g)).toEqual(expected);
    expect(text).toMatch(
      /LOTE: NORTE[^]*LOTE: SUR[^]*LOTE: ORDEÑO[^]*LOTE: \(SIN VALOR\)[^]*\b2100\s+758625\b/,
    );
    expect(text.match(/Corralix •/g)).toHaveLength(1);
    await page.close();
  });

  it('exports 20,000 rows as a PDF of every page, and says in Spanish why not as one JPG', async () => {
    const page = await open('rows=20000&orientation=portrait', 300_000);
    const height = await pageHeight(page);
    const expected = Math.ceil((height * 2) / ((279.4 / 215.9) * 1632) - 1e-9);
    const downloads: string[] = [];
    page.on('download', (d) => downloads.push(d.suggestedFilename()));
    await page.getByRole('button', { name: 'JPG', exact: true }).click();
    await page.getByRole('button', { name: 'Descargar JPG' }).click();
    await page
      .getByText(
        /^Error: El informe es demasiado largo para una sola imagen JPG legible \(unas \d+ páginas carta\)\. Expórtelo en PDF o filtre menos filas\.$/,
      )
      .waitFor();
    expect(downloads).toEqual([]);
    await page.getByRole('button', { name: 'PDF', exact: true }).click();
    // A long file on a loaded machine: the wait is a bound, not a speed target.
    const [file] = await Promise.all([
      page.waitForEvent('download', { timeout: 300_000 }),
      page.getByRole('button', { name: 'Descargar PDF' }).click(),
    ]);
    const path = join(dir, 'long-20000.pdf');
    await file.saveAs(path);
    expect(pdfInfo(path).Pages).toBe(String(expected));
    const end = pdfText(path, expected - 1) + pdfText(path, expected);
    expect(end).toMatch(/B-20000[^]*\b20000\s+7225000\b[^]*Corralix •/);
    await page.close();
  }, 600_000);

  it('saves a landscape JPG at twice the page size with quality 0.92', async () => {
    const page = await open('rows=12&orientation=landscape');
    const height = await pageHeight(page);
    const { path, name } = await download(page, 'JPG', 'Descargar JPG');
    expect(name).toBe(`inventario_${farmToday()}.jpg`);
    const jpg = jpegFacts(path);
    expect(jpg.width).toBe(2112);
    expect(Math.abs(jpg.height - height * 2)).toBeLessThanOrEqual(2);
    expect([...jpg.lumaTable].sort((a, b) => a - b)).toEqual(expectedLumaTable(92));
    await page.close();
  });

  it('makes the same PDF, JPG and workbook where the page can start no worker', async () => {
    const page = await open('rows=12&orientation=landscape', undefined, true);
    expect(await page.evaluate(() => typeof Worker)).toBe('undefined');
    const height = await pageHeight(page);
    const pdf = await download(page, 'PDF', 'Descargar PDF');
    expect(pdfInfo(pdf.path).Pages).toBe('1');
    expect(pdfText(pdf.path)).toMatch(/B-00012[^]*\b12\s+3765\b/);
    const jpg = jpegFacts((await download(page, 'JPG', 'Descargar JPG')).path);
    expect([jpg.width, Math.abs(jpg.height - height * 2) <= 2]).toEqual([2112, true]);
    const book = XLSX.read(await readFile((await download(page, 'Excel', 'Descargar Excel')).path));
    expect(book.SheetNames).toEqual(['Resumen', 'Inventario']);
    expect(book.Sheets.Inventario.F2).toMatchObject({ t: 'n', v: 300 });
    await page.close();
  });

  it('saves a workbook with its summary, header row and numeric cells, text kept as text', async () => {
    const page = await open('rows=12');
    const { path, name } = await download(page, 'Excel', 'Descargar Excel');
    expect(name).toBe(`inventario_${farmToday()}.xlsx`);
    const book = XLSX.read(await readFile(path));
    expect(book.SheetNames).toEqual(['Resumen', 'Inventario']);
    expect(book.Sheets.Resumen.A1.v).toBe('INFORME DE INVENTARIO');
    const sheet = book.Sheets.Inventario;
    const header = XLSX.utils.sheet_to_json<string[]>(sheet, { header: 1 })[0];
    // The note column is hidden by default.
    expect(header).toEqual(['#', 'Código', 'Nombre', 'Lote', 'Nacimiento', 'Peso (kg)']);
    expect(sheet.F2).toMatchObject({ t: 'n', v: 300 });
    expect(sheet.C2).toMatchObject({ t: 's', v: '<b>Lucero</b> <img src=x onerror="window.__xss=1">' });
    expect(sheet.A14.v).toBe('TOTAL');
    await page.close();
  });

  it('saves a grouped CSV with its markers, totals and formula-safe text cells', async () => {
    const page = await open('rows=8&group=lote');
    // Switch the note column on: it holds a formula, quotes, a line break and 10,000 characters.
    await page.getByRole('button', { name: /^Columnas/ }).click();
    await page.getByRole('checkbox', { name: 'Nota' }).check();
    const { path, name } = await download(page, 'CSV', 'Descargar CSV');
    expect(name).toBe(`inventario_${farmToday()}.csv`);
    const bytes = await readFile(path);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const text = bytes.toString('utf8').slice(1);
    expect(text.endsWith('\r\n')).toBe(false);
    expect(text.split('\r\n')[0]).toBe('#,Código,Nombre,Lote,Nacimiento,Peso (kg),Nota');
    expect(text).toContain("\r\n'--- lote: Norte (2) ---,,,,,,\r\n");
    expect(text).toContain(`,"'=HYPERLINK(""http://127.0.0.1:9"",""x"")"`);
    expect(text).toContain('"dice ""hola"", y\nsigue"');
    expect(text).toContain('x'.repeat(10_000));
    expect(text).toMatch(/\r\nTOTAL GENERAL,8,,,,[\d.]+,$/);
    await page.close();
  });

  it('exports an empty selection as the table head and a zero total', async () => {
    const page = await open('rows=5');
    await page.getByRole('button', { name: 'Selección manual' }).click();
    await page.getByRole('button', { name: 'Limpiar' }).click();
    // Only the total line is left, counting nothing.
    expect(await page.locator('[data-report-page] tbody tr').allTextContents()).toEqual(['TOTAL0']);
    const { path } = await download(page, 'PDF', 'Descargar PDF');
    expect(pdfInfo(path).Pages).toBe('1');
    const csv = await download(page, 'CSV', 'Descargar CSV');
    expect((await readFile(csv.path, 'utf8')).split('\r\n')[1]).toMatch(/^TOTAL,0,/);
    await page.close();
  });

  it('draws a long report a screenful at a time, and every row is reached by scrolling down', async () => {
    const page = await openPreview('rows=2100&orientation=portrait');
    const seen: string[] = [];
    for (;;) {
      const view = await settledView(page);
      // Only about a screenful of lines is drawn, wherever the user looks.
      expect(view.drawn).toBeLessThan(300);
      for (const text of view.texts) {
        const line = /B-\d{5}/.exec(text)?.[0] ?? text;
        if (seen.at(-1) !== line && !seen.slice(-80).includes(line)) seen.push(line);
      }
      if (view.atEnd) break;
      await scrollPreview(page, 0.9);
    }
    const codes = Array.from({ length: 2100 }, (_, i) => `B-${String(i + 1).padStart(5, '0')}`);
    expect(seen.slice(0, -1)).toEqual(codes);
    // The total line closes the page: the count of codes and the sum of weights.
    expect(seen.at(-1)).toBe('TOTAL2100758625');
    await page.close();
  });

  it('keeps a long report on the screen while the user flings through it, and settles where they stop', async () => {
    const page = await openPreview('rows=2100&orientation=portrait');
    await settledView(page);
    // A fling: a scroll every few frames, faster than the rows can be measured and placed.
    for (let i = 0; i < 60; i++) {
      await scrollPreview(page, 0.9);
      await page.evaluate(
        () =>
          new Promise((done) =>
            requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(done))),
          ),
      );
    }
    const view = await settledView(page);
    const codes = view.texts.map((text) => Number(/B-(\d{5})/.exec(text)?.[1]));
    expect(codes[0]).toBeGreaterThan(500);
    expect(codes).toEqual(codes.map((_, i) => codes[0] + i));
    await page.close();
  });

  it('opens a 20,000-row report at its first rows and shows its last ones at the end of the page', async () => {
    const page = await openPreview('rows=20000&orientation=portrait', 300_000);
    const body = page.locator('[data-report-page] tbody tr:not([aria-hidden])');
    await expect.poll(() => body.first().textContent()).toContain('B-00001');
    expect((await settledView(page)).drawn).toBeLessThan(300);
    await scrollPreview(page, 'end');
    const last = await settledView(page);
    expect(last.texts.at(-2)).toContain('B-20000');
    expect(last.texts.at(-1)).toBe('TOTAL200007225000');
    expect(last.drawn).toBeLessThan(300);
    await page.close();
  });
});
