// Prints how long headless Chromium takes to export a 2,000-row report as each file format,
// against the time the export dialog takes to draw the same report's preview.
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { startReportsHarness, type ReportsHarness } from './reports-harness/buildHarness';

const ROWS = 2_000;

let harness: ReportsHarness;
let browser: Browser;
let dir: string;

beforeAll(async () => {
  harness = await startReportsHarness();
  browser = await launchBrowser({ width: 1400, height: 900 });
  dir = await mkdtemp(join(tmpdir(), 'corralix-reports-bench-'));
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
  await rm(dir, { recursive: true, force: true });
});

async function openReport(page: Page): Promise<number> {
  const t0 = performance.now();
  await page.goto(`${harness.origin}/?rows=${ROWS}&orientation=portrait`);
  await page
    .locator('[data-report-page] tbody tr')
    .nth(ROWS - 1)
    .waitFor();
  return performance.now() - t0;
}

async function timeExport(page: Page, label: string, button: string): Promise<{ ms: number; bytes: number }> {
  if (label !== 'PDF') await page.getByRole('button', { name: label, exact: true }).click();
  const t0 = performance.now();
  const [file] = await Promise.all([
    page.waitForEvent('download', { timeout: 280_000 }),
    page.getByRole('button', { name: button }).click(),
  ]);
  const path = join(dir, `${label}-${file.suggestedFilename()}`);
  await file.saveAs(path);
  const ms = performance.now() - t0;
  await page.getByText('Archivo guardado exitosamente').waitFor();
  return { ms, bytes: (await stat(path)).size };
}

it('export a 2,000-row report as PDF, JPG, XLSX and CSV', async () => {
  const page = await browser.context.newPage();
  const previewMs = await openReport(page);
  const results: [string, { ms: number; bytes: number }][] = [];
  for (const [label, button] of [
    ['PDF', 'Descargar PDF'],
    ['JPG', 'Descargar JPG'],
    ['Excel', 'Descargar Excel'],
    ['CSV', 'Descargar CSV'],
  ]) {
    results.push([label, await timeExport(page, label, button)]);
  }
  console.log(`reports: ${ROWS} rows, preview drawn in ${previewMs.toFixed(0)} ms (baseline)`);
  for (const [label, r] of results) {
    console.log(
      `reports: ${label.padEnd(5)} ${r.ms.toFixed(0).padStart(6)} ms  ${(r.ms / previewMs).toFixed(2)}× baseline  ${(r.bytes / 1024).toFixed(0)} KiB`,
    );
  }
  await page.close();
});
