// Prints the lactation analytics and the milk comparisons over 50,000 weighings (200 cows, 250
// days) in headless Chromium, each beside the same run's baseline: one plain pass that groups
// the weighings by animal and sums them. Figures only; it never fails a run.
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, it } from 'vitest';
import { launchBrowser, type Browser } from './harness/browser';
import { serveHarnessPage, type HarnessPage } from './harness/harnessPage';

const ANIMALS = 200;
const DAYS = 250;
const ROUNDS = 7;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let page: HarnessPage<null>;
let browser: Browser;

beforeAll(async () => {
  page = await serveHarnessPage(
    fileURLToPath(new URL('./milk-reports-bench-harness/', import.meta.url)),
    false,
  );
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await page?.close();
});

it('times the lactation analytics and the comparisons over 50,000 weighings', async () => {
  const tab = await browser.context.newPage();
  await tab.goto(page.origin);
  await tab.waitForFunction(() => 'milkBench' in window);
  const seeded = await tab.evaluate(([a, d]) => window.milkBench.seed(a, d, '2025-06-30'), [ANIMALS, DAYS]);
  if (seeded !== ANIMALS * DAYS) throw new Error(`seeded ${seeded} weighings`);
  const runs = {
    baseline: () => tab.evaluate(() => window.milkBench.baseline()),
    analytics: () => tab.evaluate(() => window.milkBench.analytics()),
    windows7: () => tab.evaluate(() => window.milkBench.windows(7)),
    windows30: () => tab.evaluate(() => window.milkBench.windows(30)),
    dates: () => tab.evaluate(() => window.milkBench.dates()),
    aggregate: () => tab.evaluate(() => window.milkBench.aggregate()),
  };
  const times: Record<string, number[]> = {};
  for (const [name, run] of Object.entries(runs)) {
    await run(); // warm-up
    times[name] = [];
  }
  for (let round = 0; round < ROUNDS; round++)
    for (const [name, run] of Object.entries(runs)) times[name].push((await run()).ms);
  const base = median(times.baseline);
  console.log(`milk weighings grouped by animal, 50,000 weighings (baseline): ${base.toFixed(1)} ms`);
  const line = (label: string, name: string, aim: string) => {
    const ms = median(times[name]);
    console.log(
      `${label}, 50,000 weighings: ${ms.toFixed(1)} ms ratio ${(ms / base).toFixed(2)} (aim ${aim})`,
    );
  };
  line('milk lactation analytics', 'analytics', '<= 20');
  line('milk comparison, 7-day windows', 'windows7', '<= 10');
  line('milk comparison, 30-day windows', 'windows30', '<= 10');
  line('milk comparison, day A vs day B', 'dates', '<= 5');
  line('milk aggregate by lot', 'aggregate', '<= 20');
});
