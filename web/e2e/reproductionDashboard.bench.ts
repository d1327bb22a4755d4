// Prints the reproduction dashboard of 5,000 cycles and 40,000 events through the gateway beside
// the same call run directly in the cloud's database, and the screen's derivation of its lists
// in headless Chromium beside a plain loop over the same items.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, it } from 'vitest';
import { build } from 'vite';
import { createClient } from '@supabase/supabase-js';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary, SUITE_SIGN_IN_LIMITS } from './harness/cloud';

const CYCLES = 5_000;
const EVENTS_PER_CYCLE = 8;
const ROUNDS = 5;
const TODAY = '2026-12-01';

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ChildProcess | null = null;
let info: { url: string; anon_key: string; db: string };
let browser: Browser;

beforeAll(async () => {
  const binary = cloudBinary();
  if (!binary) return;
  const fixtures = fileURLToPath(new URL('../../cloud/conformance/reproduction-fixtures', import.meta.url));
  cloud = spawn(
    binary,
    ['--throwaway', ...SUITE_SIGN_IN_LIMITS, '--email-confirmation', 'off', '--extra-migrations', fixtures],
    {
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  info = await new Promise((resolve) => {
    createInterface({ input: cloud!.stdout! }).on('line', (line) => {
      try {
        const parsed = JSON.parse(line);
        if (parsed.url && parsed.db) resolve(parsed);
      } catch {
        // log lines before the address line
      }
    });
  });
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  cloud?.kill('SIGTERM');
});

/** The screen's derivations, bundled as one script that sets `window.reproductionScreen`. */
async function derivationScript(): Promise<string> {
  const entry = fileURLToPath(new URL('./reproduction-harness/derivations.ts', import.meta.url));
  const output = await build({
    configFile: false,
    logLevel: 'silent',
    resolve: { alias: { '@': fileURLToPath(new URL('..', import.meta.url)) } },
    build: { write: false, minify: true, lib: { entry, formats: ['iife'], name: 'reproductionScreen' } },
  });
  const chunks = (Array.isArray(output) ? output : [output]).flatMap((o) => ('output' in o ? o.output : []));
  const chunk = chunks.find((c) => c.type === 'chunk');
  if (!chunk || chunk.type !== 'chunk') throw new Error('the derivations did not bundle');
  return chunk.code;
}

it.skipIf(!cloudBinary())(
  'the dashboard of 5,000 cycles and its derivation on the screen',
  async () => {
    const client = createClient(info.url, info.anon_key, {
      auth: { persistSession: false, autoRefreshToken: false },
    });
    const email = `bench.${process.pid}.${Date.now()}@finca.test`;
    await client.auth.signUp({ email, password: 'Pradera2026!' });
    const signIn = await client.auth.signInWithPassword({ email, password: 'Pradera2026!' });
    if (signIn.error) throw signIn.error;
    const userId = signIn.data.user.id;
    const farm = (await client.rpc('create_hacienda_with_check', { p_nombre: 'Grande' })).data as string;
    const seeded = await client.rpc('conf_seed_reproduction', {
      p_hacienda_id: farm,
      p_cycles: CYCLES,
      p_events: EVENTS_PER_CYCLE,
    });
    if (seeded.error) throw new Error(seeded.error.message);
    const args = { p_include_closed: true, p_hacienda_id: farm, p_today: TODAY };
    // The first read writes every cycle's derived fields and follow-up task; the rounds read.
    await client.rpc('reproduction_get_dashboard', args);
    // A farm's cycles and events are written over years, and the server's own vacuum has counted
    // them by the time it reads its dashboard; a farm written a second ago has not been counted.
    execFileSync(
      'psql',
      [
        '-X',
        '-q',
        info.db,
        '-c',
        'vacuum (analyze) public.reproduction_cycles, public.reproduction_events, public.animals, public.activities',
      ],
      { stdio: 'ignore' },
    );

    let items: unknown[] = [];
    const gatewayMs: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const t0 = performance.now();
      const { data, error } = await client.rpc('reproduction_get_dashboard', args);
      gatewayMs.push(performance.now() - t0);
      if (error || (data as unknown[]).length !== CYCLES)
        throw new Error(`gateway answered ${error?.message}`);
      items = data as unknown[];
    }

    const claims = JSON.stringify({ sub: userId, role: 'authenticated' });
    const statement = `select public.reproduction_get_dashboard(true, '${farm}', '${TODAY}');`;
    // The rows the dashboard answers with, read plainly: every cycle with its mother, in the
    // dashboard's order (closed last, due first, by due date, by code, latest calving first).
    const plainStatement = `select coalesce(jsonb_agg((to_jsonb(c) - 'user_id' - 'created_by_profile_id')
        || jsonb_build_object('mother_code', a.code, 'mother_name', a.display_name, 'mother_status', a.status)
        order by c.closed_at is not null, coalesce(c.closed_at is null and c.next_reproduction_due_date <= '${TODAY}', false) desc,
          c.next_reproduction_due_date nulls last, a.code, c.calving_date desc), '[]')
      from public.reproduction_cycles c join public.animals a on a.id = c.mother_animal_id
      where c.hacienda_id = '${farm}' and c.deleted_at is null;`;
    const script = [
      '\\timing on',
      '\\o /dev/null',
      ...Array.from({ length: ROUNDS }, () =>
        [
          'begin;',
          'set local role authenticated;',
          `select set_config('request.jwt.claims', '${claims}', true);`,
          statement,
          plainStatement,
          'commit;',
        ].join('\n'),
      ),
    ].join('\n');
    const out = execFileSync('psql', ['-X', '-q', info.db], { input: script, encoding: 'utf8' });
    const times = [...out.matchAll(/Time: ([\d.]+) ms/g)].map((m) => Number(m[1]));
    // Per round: begin, set role, claims, the call, the plain select, commit.
    const sqlMs = times.filter((_, i) => i % 6 === 3);
    const plainMs = times.filter((_, i) => i % 6 === 4);

    const page = await browser.context.newPage();
    await page.setContent('<!doctype html><title>derive</title>');
    await page.addScriptTag({ content: await derivationScript() });
    const derived = await page.evaluate(
      ([rows, rounds]) => {
        const api = (window as unknown as { reproductionScreen: { derive: (rows: unknown[]) => number } })
          .reproductionScreen;
        const deriveMs: number[] = [];
        const loopMs: number[] = [];
        let sink = 0;
        for (let round = 0; round < rounds; round++) {
          let t0 = performance.now();
          sink += api.derive(rows as unknown[]);
          deriveMs.push(performance.now() - t0);
          t0 = performance.now();
          const seen = new Set<string>();
          for (const row of rows as { mother_animal_id: string; cycle_status: string }[])
            if (row.cycle_status !== 'cerrada') seen.add(row.mother_animal_id);
          sink += seen.size;
          loopMs.push(performance.now() - t0);
        }
        return { deriveMs, loopMs, sink };
      },
      [items, ROUNDS] as const,
    );

    const gatewayMedian = median(gatewayMs);
    const sqlMedian = median(sqlMs);
    const deriveMedian = median(derived.deriveMs);
    const loopMedian = median(derived.loopMs);
    console.log(
      [
        `dashboard of ${CYCLES} cycles and ${CYCLES * EVENTS_PER_CYCLE} events through the gateway: ${gatewayMedian.toFixed(1)} ms (median of ${ROUNDS})`,
        `same call direct in the database: ${sqlMedian.toFixed(1)} ms`,
        `ratio gateway / SQL: ${(gatewayMedian / sqlMedian).toFixed(2)}`,
        `screen derivation of ${CYCLES} items in Chromium: ${deriveMedian.toFixed(1)} ms (median of ${ROUNDS})`,
        `plain loop over the same items: ${loopMedian.toFixed(2)} ms`,
        `ratio derivation / loop: ${(deriveMedian / loopMedian).toFixed(1)}`,
      ].join('\n'),
    );
    console.log(
      `reproduction_get_dashboard, ${CYCLES} cycles and ${CYCLES * EVENTS_PER_CYCLE} events in the database, against a plain select of its rows: ${sqlMedian.toFixed(1)} ms ratio ${(sqlMedian / median(plainMs)).toFixed(2)} (aim <= 2)`,
    );
    console.log(
      `reproduction dashboard through the gateway, against the same call in the database: ${gatewayMedian.toFixed(1)} ms ratio ${(gatewayMedian / sqlMedian).toFixed(2)} (aim -)`,
    );
    console.log(
      `reproduction screen derivation of ${CYCLES} items in Chromium, against a plain loop: ${deriveMedian.toFixed(1)} ms ratio ${(deriveMedian / loopMedian).toFixed(2)} (aim -)`,
    );
  },
  600_000,
);
