// Prints how long headless Chromium takes to export a 2,000-row report as each file format,
// against the time the export dialog takes to draw the same report's preview, with the longest
// main-thread task and the longest wait for a progress message during each export; then the same
// for one PDF of a 20,000-row report; and the time a 20,000-row report's preview takes to show its
// first rows, against a 200-row report's whole preview. Each figure
// is the median of several rounds; lines read `name: value unit ratio R (aim A)`.
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { startReportsHarness, type ReportsHarness } from './reports-harness/buildHarness';
import { pdfInfo } from './reports-harness/fileChecks';

const ROWS = 2_000;
const LONG_ROWS = 20_000;
const SHORT_ROWS = 200;
const ROUNDS = Math.max(1, Number(process.env.CORRALIX_BENCH_ROUNDS ?? 3));
// A task this long keeps a click on "Cancelar" waiting; progress should show at least this often.
const LONG_TASK_AIM_MS = 200;
const PROGRESS_AIM_MS = 1000;

const FORMATS = [
  { label: 'PDF', button: 'Descargar PDF', aim: '≤ 3' },
  { label: 'JPG', button: 'Descargar JPG', aim: '≤ 2' },
  { label: 'Excel', button: 'Descargar Excel', aim: 'none' },
  { label: 'CSV', button: 'Descargar CSV', aim: 'none' },
] as const;

interface ExportRun {
  ms: number;
  bytes: number;
  pages?: string;
  /** Longest main-thread task; the browser reports tasks from 50 ms up, so 50 means none. */
  longestTaskMs: number;
  /** Longest time the status line went without a new message, click to saved file. */
  longestSilenceMs: number;
}

let harness: ReportsHarness;
let browser: Browser;
let dir: string;

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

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

async function openReport(page: Page, rows = ROWS): Promise<number> {
  const t0 = performance.now();
  await page.goto(`${harness.origin}/?rows=${rows}&orientation=portrait`, { timeout: 290_000 });
  await page
    .locator('[data-report-page] tbody tr')
    .nth(rows - 1)
    .waitFor({ timeout: 290_000 });
  return performance.now() - t0;
}

/** The time to the preview's first rows: all of a short report, the first screenful of a long one. */
async function openFirstRows(page: Page, rows: number): Promise<number> {
  const t0 = performance.now();
  await page.goto(`${harness.origin}/?rows=${rows}&orientation=portrait`, { timeout: 290_000 });
  // A short report's rows come in one drawing: its first row shows when all of them do.
  await page.locator('[data-report-page] tbody tr:not([aria-hidden])').first().waitFor({ timeout: 290_000 });
  return performance.now() - t0;
}

/** Starts recording long tasks and status-line changes in the page. */
function watchMainThread(page: Page) {
  return page.evaluate(() => {
    const w = window as unknown as { benchTasks: number[][]; benchStatus: number[]; benchClick: number };
    w.benchTasks = [];
    w.benchStatus = [];
    // Waits are counted from the click as the page gets it: the test driver's own checks before a
    // click on a long page can take a second under load, and the page cannot answer before it.
    // Only a real click counts: saving the file clicks a link from script.
    document.addEventListener('click', (e) => e.isTrusted && (w.benchClick = performance.now()), true);
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) w.benchTasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask' });
    const status = document.querySelector('[role="status"]')!;
    new MutationObserver(() => w.benchStatus.push(performance.now())).observe(status, {
      subtree: true,
      childList: true,
      characterData: true,
    });
  });
}

async function timeExport(page: Page, label: string, button: string): Promise<ExportRun> {
  if (label !== 'PDF') await page.getByRole('button', { name: label, exact: true }).click();
  const started = await page.evaluate(() => performance.now());
  const t0 = performance.now();
  const [file] = await Promise.all([
    page.waitForEvent('download', { timeout: 290_000 }),
    page.getByRole('button', { name: button }).click(),
  ]);
  const path = join(dir, `${label}-${file.suggestedFilename()}`);
  await file.saveAs(path);
  const ms = performance.now() - t0;
  await page.getByText('Archivo guardado exitosamente').waitFor();
  const watched = await page.evaluate((before) => {
    const w = window as unknown as { benchTasks: number[][]; benchStatus: number[]; benchClick: number };
    const from = Math.max(before, w.benchClick);
    // A task that holds the click itself started just before it, and counts.
    const tasks = w.benchTasks.filter(([start, d]) => start + d >= from).map(([, d]) => d);
    const marks = [from, ...w.benchStatus.filter((t) => t >= from)];
    const gaps = marks.slice(1).map((t, i) => t - marks[i]);
    return { longestTaskMs: Math.max(50, ...tasks), longestSilenceMs: Math.max(0, ...gaps) };
  }, started);
  const bytes = (await stat(path)).size;
  return { ms, bytes, pages: label === 'PDF' ? pdfInfo(path).Pages : undefined, ...watched };
}

const line = (name: string, value: number, unit: string, ratio: number, aim: string) =>
  console.log(`${name}: ${value.toFixed(0)} ${unit} ratio ${ratio.toFixed(2)} (aim ${aim})`);

it(`the preview of ${LONG_ROWS} rows shows its first rows`, async () => {
  const short: number[] = [];
  const long: number[] = [];
  // Alternate rounds, so a busy spell of the machine weighs on both sides alike.
  for (let round = 0; round < Math.max(5, ROUNDS); round++) {
    for (const [rows, times] of [
      [SHORT_ROWS, short],
      [LONG_ROWS, long],
    ] as const) {
      const page = await browser.context.newPage();
      times.push(await openFirstRows(page, rows));
      await page.close();
    }
  }
  line(`reports preview of ${SHORT_ROWS} rows, whole`, median(short), 'ms', 1, 'baseline');
  line(
    `reports preview of ${LONG_ROWS} rows, first rows, against the preview of ${SHORT_ROWS}`,
    median(long),
    'ms',
    median(long) / median(short),
    '<= 1.5',
  );
}, 900_000);

it(
  `export a ${ROWS}-row report as PDF, JPG, XLSX and CSV`,
  async () => {
    const previews: number[] = [];
    const runs = new Map<string, ExportRun[]>(FORMATS.map((f) => [f.label, []]));
    const ratios = new Map<string, number[]>(FORMATS.map((f) => [f.label, []]));
    for (let round = 0; round < ROUNDS; round++) {
      const page = await browser.context.newPage();
      const previewMs = await openReport(page);
      previews.push(previewMs);
      await watchMainThread(page);
      for (const { label, button } of FORMATS) {
        const run = await timeExport(page, label, button);
        runs.get(label)!.push(run);
        ratios.get(label)!.push(run.ms / previewMs);
      }
      await page.close();
    }
    line(`reports preview of ${ROWS} rows`, median(previews), 'ms', 1, 'baseline');
    for (const { label, aim } of FORMATS) {
      const r = runs.get(label)!;
      const name = `reports ${label} export`;
      line(name, median(r.map((x) => x.ms)), 'ms', median(ratios.get(label)!), aim);
      const task = median(r.map((x) => x.longestTaskMs));
      line(
        `${name} longest main-thread task`,
        task,
        'ms',
        task / LONG_TASK_AIM_MS,
        `≤ 1 of ${LONG_TASK_AIM_MS} ms`,
      );
      const silence = median(r.map((x) => x.longestSilenceMs));
      line(
        `${name} longest wait for progress`,
        silence,
        'ms',
        silence / PROGRESS_AIM_MS,
        `≤ 1 of ${PROGRESS_AIM_MS} ms`,
      );
      const last = r[r.length - 1];
      console.log(`# reports ${label} file: ${last.bytes} bytes${last.pages ? `, ${last.pages} pages` : ''}`);
    }
    // A busy machine makes each round slow; the figures are ratios, so the round may take its time.

    // Ten times the rows, once: the PDF still comes out without holding the page still.
    const page = await browser.context.newPage();
    const previewMs = await openFirstRows(page, LONG_ROWS);
    await watchMainThread(page);
    const run = await timeExport(page, 'PDF', 'Descargar PDF');
    await page.close();
    const name = `reports PDF export of ${LONG_ROWS} rows`;
    line(name, run.ms, 'ms', run.ms / previewMs, 'none');
    line(
      `${name} longest main-thread task`,
      run.longestTaskMs,
      'ms',
      run.longestTaskMs / LONG_TASK_AIM_MS,
      `≤ 1 of ${LONG_TASK_AIM_MS} ms`,
    );
    line(
      `${name} longest wait for progress`,
      run.longestSilenceMs,
      'ms',
      run.longestSilenceMs / PROGRESS_AIM_MS,
      `≤ 1 of ${PROGRESS_AIM_MS} ms`,
    );
    console.log(
      `# ${name} file: ${run.bytes} bytes, ${run.pages} pages, preview's first rows ${previewMs.toFixed(0)} ms`,
    );
  },
  ROUNDS * 600_000 + 900_000,
);
