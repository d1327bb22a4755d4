// Prints how long the activities screen takes to draw a month of 2,000 entries with 5,000 work
// days, from its start (the account and farm known) beside the same page's plain reads of those
// rows; and, for reference, from navigation (the page's load and the account's start included)
// beside the same two reads from Node.
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startActivitiesHarness, type ActivitiesHarness } from './activities-harness/buildHarness';

const ENTRIES = 2_000;
const WORK_DAYS = 5_000;
const ROUNDS = 5;

let harness: ActivitiesHarness;
let browser: Browser;
let page: Page;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pad = (n: number) => String(n).padStart(2, '0');

beforeAll(async () => {
  if (!cloudBinary()) return;
  harness = (await startActivitiesHarness())!;
  browser = await launchBrowser();
  page = await browser.context.newPage();
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

it.skipIf(!cloudBinary())(
  'activities month of 2,000 entries and 5,000 work days: page and gateway',
  async () => {
    const account = await confirmedAccount(harness.cloud, 'bench');
    const { client, userId } = account;
    const created = await client.rpc('create_hacienda_with_check', { p_nombre: 'Agenda llena' });
    if (created.error) throw new Error(created.error.message);
    const farm = created.data as string;
    const now = new Date();
    const year = now.getFullYear();
    const month = now.getMonth() + 1;
    const entries = Array.from({ length: ENTRIES }, (_, i) => ({
      hacienda_id: farm,
      entry_date: `${year}-${pad(month)}-${pad((i % 28) + 1)}`,
      format: i % 4 === 0 ? 'task' : 'note',
      title: `Entrada ${i}`,
      tasks:
        i % 4 === 0
          ? [{ id: `t${i}`, description: 'Revisar', completed: i % 8 === 0, priority: 'medium' }]
          : [],
    }));
    const { error: entryError } = await client.from('calendar_entries').insert(entries);
    if (entryError) throw new Error(entryError.message);
    const start = new Date(year, month - 1, 1);
    for (let i = 0; i < WORK_DAYS; i += 2500) {
      const rows = Array.from({ length: 2500 }, (_, j) => {
        const day = new Date(start.getFullYear(), start.getMonth(), start.getDate() - (i + j));
        return {
          hacienda_id: farm,
          date: `${pad(day.getDate())}/${pad(day.getMonth() + 1)}/${day.getFullYear()}`,
          title: `Jornada ${i + j}`,
          tasks: [{ id: `w${i + j}`, description: 'Pesar', completed: (i + j) % 2 === 0, priority: 'high' }],
          status: (i + j) % 2 === 0 ? 'completed' : 'pending',
        };
      });
      const { error } = await client.from('activities').insert(rows);
      if (error) throw new Error(error.message);
    }

    const gatewayMs: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const t0 = performance.now();
      const [month_, days] = await Promise.all([
        client
          .from('calendar_entries')
          .select('*')
          .eq('user_id', userId)
          .gte('entry_date', `${year}-${pad(month)}-01`)
          .lte('entry_date', `${year}-${pad(month)}-28`)
          .is('archived_at', null)
          .is('deleted_at', null)
          .eq('hacienda_id', farm)
          .order('pinned', { ascending: false })
          .range(0, 19_999),
        client.from('activities').select('*').eq('user_id', userId).eq('hacienda_id', farm).range(0, 19_999),
      ]);
      gatewayMs.push(performance.now() - t0);
      if (month_.data?.length !== ENTRIES || days.data?.length !== WORK_DAYS)
        throw new Error('gateway answered short');
    }

    // Day 1 holds 72 entries and a work day: its cell shows two chips and "+71 más" once both loads are drawn.
    const firstDay = `${year}-${pad(month)}-01`;
    const lastDay = `${year}-${pad(month)}-28`;
    const pageMs: number[] = [];
    const screenMs: number[] = [];
    const plainMs: number[] = [];
    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    await page.evaluate(([e, p]) => window.activitiesHarness.signIn(e, p), [account.email, account.password]);
    for (let round = 0; round < ROUNDS; round++) {
      await page.reload();
      // Checked on every frame in the page: a locator's wait retries at growing pauses (up to half a
      // second), which the figure would count as the screen's.
      const shownAt = await page.waitForFunction(
        (day) => {
          const chips = document.querySelector(`[data-day="${day}"] [data-testid="day-chips"]`);
          const shown = chips?.checkVisibility() && chips.textContent?.includes('+71 más');
          return shown ? [performance.now(), window.activitiesHarness.startedAt] : false;
        },
        firstDay,
        { polling: 'raf' },
      );
      const [drawnAt, startedAt] = (await shownAt.jsonValue()) as [number, number];
      await page.locator(`[data-day="${firstDay}"]`).getByText('+71 más').waitFor();
      pageMs.push(drawnAt);
      screenMs.push(drawnAt - startedAt);
      const plain = await page.evaluate(
        ([f, from, to]) => window.activitiesHarness.plainReads(f, from, to),
        [farm, firstDay, lastDay],
      );
      if (plain.entries !== ENTRIES || plain.days !== WORK_DAYS) throw new Error('the page read short');
      plainMs.push(plain.ms);
    }

    const gateway = median(gatewayMs);
    const drawn = median(pageMs);
    const screen = median(screenMs);
    const plain = median(plainMs);
    console.log(
      [
        `activities month benchmark (${ENTRIES} entries, ${WORK_DAYS} work days, median of ${ROUNDS})`,
        `  gateway month and work-day reads (Node): ${gateway.toFixed(1)} ms`,
        `  page navigation to drawn month (Chromium): ${drawn.toFixed(1)} ms  (${(drawn / gateway).toFixed(2)}x the gateway)`,
        `  the same reads in the page (Chromium): ${plain.toFixed(1)} ms`,
        `  screen start to drawn month (Chromium): ${screen.toFixed(1)} ms  (${(screen / plain).toFixed(2)}x the page's reads)`,
      ].join('\n'),
    );
    // The navigation figure holds the page's load and the account's start, which come before the
    // screen and are not its reads: the ratio is the screen's own time over its plain reads.
    console.log(
      `activities month drawn in the page: ${screen.toFixed(1)} ms ratio ${(screen / plain).toFixed(2)} (aim <= 1.5)`,
    );
  },
  300_000,
);
