// Prints, in headless Chromium with the page's production build, one filter change of the weaning
// board over 20,000 entries and one of the events radar over its 250-event batch, each beside a
// plain loop over the same rows that reads the same fields.
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { startScreenHarness, type ScreenHarness } from './screen-harness/buildHarness';

const ROUNDS = 21;

let harness: ScreenHarness;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  if (!cloudBinary()) return;
  harness = (await startScreenHarness())!;
  browser = await launchBrowser();
  page = await browser.context.newPage();
  await page.goto(`${harness.origin}/?module=weaning`);
  await page.getByText('Sin sesión').waitFor();
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

it.skipIf(!cloudBinary())('filter changes of the weaning board and the radar', async () => {
  const figures = await page.evaluate((rounds) => {
    const { visibleWeaningEntries, filterRadarEvents } = window.screenHarness.filters;
    const pad = (n: number) => String(n).padStart(2, '0');
    const day = (offset: number) => {
      const d = new Date();
      d.setDate(d.getDate() + offset);
      return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
    };
    const entries = Array.from({ length: 20_000 }, (_, i) => ({
      id: `e${i}`,
      birth_id: `b${i}`,
      child_animal_id: null,
      mother_animal_id: null,
      child_code: `C-${i}`,
      mother_label: null,
      birth_date: day(-(i % 400)),
      expected_weaning_date: day(210 - (i % 400)),
      actual_weaning_date: null,
      status: (['pending', 'due', 'overdue'] as const)[i % 3],
      notes: null,
      activity_id: null,
      activity_task_id: null,
      source: 'birth',
      sex: i % 2 ? ('Macho' as const) : ('Hembra' as const),
      animal_type: i % 3 ? ('Vacuno' as const) : ('Bufalo' as const),
      birth_date_confidence: 'verified',
      condition: 'Sano',
      days_since_birth: i % 400,
      days_until_due: 210 - (i % 400),
    }));
    const events = Array.from({ length: 250 }, (_, i) => ({
      id: `v${i}`,
      user_id: 'u',
      animal_id: `a${i % 90}`,
      animal_code: `V-${i % 90}`,
      animal_name: i % 4 ? `Vaca ${i % 90}` : null,
      animal_type: i % 3 ? 'vacuno' : 'bufalo',
      sex: 'hembra',
      current_status: i % 7 ? 'activo' : '',
      birth_date: null,
      event_type: ['weighing', 'birth', 'treatment_start', 'potrero_change', 'sale'][i % 5],
      occurred_at: day(-(i % 60)),
      source_module: ['ficha', 'health', 'inventory'][i % 3],
      source_id: null,
      payload: { weight: 300 + i, condition: 'Sano', mother_id: `M-${i}`, to_lote: 'Lote 2' },
      notes: i % 5 ? null : 'Revisar',
      created_at: '',
    }));
    const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const time = (run: () => number) => {
      const samples: number[] = [];
      let sink = 0;
      for (let r = 0; r < rounds; r++) {
        const start = performance.now();
        sink += run();
        samples.push(performance.now() - start);
      }
      return { ms: median(samples), sink };
    };
    const from = day(-90);
    const to = day(90);
    const board = time(
      () =>
        visibleWeaningEntries(entries, {
          species: 'vacuno',
          sex: 'hembra',
          dateFrom: from,
          dateTo: to,
          minDays: '30',
          maxDays: '300',
        }).length,
    );
    const boardLoop = time(() => {
      let kept = 0;
      for (const e of entries)
        if (
          e.animal_type === 'Vacuno' &&
          e.sex === 'Hembra' &&
          e.expected_weaning_date >= from &&
          e.expected_weaning_date <= to &&
          e.days_since_birth >= 30 &&
          e.days_since_birth <= 300
        )
          kept++;
      return kept;
    });
    const radar = time(
      () =>
        filterRadarEvents(events, {
          feedQuery: 'pesaje',
          filterType: 'all',
          filterModule: 'all',
          filterStatus: 'all',
          filterSpecies: 'vacuno',
          dateWindow: '30d',
        }).length,
    );
    const radarLoop = time(() => {
      let kept = 0;
      for (const e of events)
        if (
          e.animal_type === 'vacuno' &&
          e.occurred_at >= day(-30) &&
          `${e.event_type} ${e.animal_code}`.includes('pes')
        )
          kept++;
      return kept;
    });
    return { board: [board.ms, boardLoop.ms], radar: [radar.ms, radarLoop.ms] };
  }, ROUNDS);
  const line = (name: string, [ms, loop]: number[], aim: string) =>
    console.log(`${name}: ${ms.toFixed(3)} ms ratio ${(ms / Math.max(loop, 0.001)).toFixed(2)} (aim ${aim})`);
  line('weaning board filter change, 20,000 entries', figures.board, '-');
  line('events radar filter change, 250 events', figures.radar, '-');
});
