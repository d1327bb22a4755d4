// Prints the stock fold of 50,000 movements in headless Chromium beside a plain summing loop over
// the same list, and the 50,000-row ledger load through the gateway beside the same SQL run
// directly in the cloud's database.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, it } from 'vitest';
import { build } from 'vite';
import { pageAlias } from '../build/pageAlias';
import { createClient } from '@supabase/supabase-js';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary, SUITE_SIGN_IN_LIMITS } from './harness/cloud';

const MOVEMENTS = 50_000;
const ROUNDS = 5;
const COLUMNS =
  'id, date, quantity, lote, owner, action, observation, weight, sex, animal_type, hacienda_id, user_id, created_at, updated_at';

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ChildProcess | null = null;
let info: { url: string; anon_key: string; db: string };
let browser: Browser;

beforeAll(async () => {
  const binary = cloudBinary();
  if (!binary) return;
  // The seeding function of the ledger suites fills the ledger in one statement.
  const fixtures = fileURLToPath(new URL('../../cloud/conformance/inventory-fixtures', import.meta.url));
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

/** The page's fold, bundled as one script that sets `window.inventoryStock`. */
async function foldScript(): Promise<string> {
  const entry = fileURLToPath(
    new URL('../modules/InventoryModule/services/inventoryStock.ts', import.meta.url),
  );
  const output = await build({
    configFile: false,
    logLevel: 'silent',
    resolve: { alias: pageAlias },
    build: { write: false, minify: true, lib: { entry, formats: ['iife'], name: 'inventoryStock' } },
  });
  const chunks = (Array.isArray(output) ? output : [output]).flatMap((o) => ('output' in o ? o.output : []));
  const chunk = chunks.find((c) => c.type === 'chunk');
  if (!chunk || chunk.type !== 'chunk') throw new Error('the fold did not bundle');
  return chunk.code;
}

it.skipIf(!cloudBinary())(
  'fold and load 50,000 movements',
  async () => {
    const page = await browser.context.newPage();
    await page.setContent('<!doctype html><title>fold</title>');
    await page.addScriptTag({ content: await foldScript() });
    const fold = await page.evaluate(
      ([count, rounds]) => {
        const actions = [
          'Entrada',
          'Salida',
          'Muerte',
          'Nacimiento',
          'Traslado (Entrada)',
          'Traslado (Salida)',
        ];
        const lotes = ['Mautas', 'bufalo', 'Vacas Secas', 'Potrero 1', 'Becerros de Cría', 'Vacuno'];
        const owners = ['', 'Terval', 'El Álamo', 'Solmira', ' Propias '];
        const list = Array.from({ length: count }, (_, i) => ({
          id: String(i),
          date: '10/03/2026',
          quantity: (i % 7) + 1,
          lote: lotes[i % lotes.length],
          owner: owners[i % owners.length],
          action: actions[i % actions.length],
          observation: '',
          weight: i % 3 ? 350 : undefined,
        }));
        const api = (
          window as unknown as { inventoryStock: { computeInventoryStock: (l: unknown[]) => unknown } }
        ).inventoryStock;
        const foldMs: number[] = [];
        const loopMs: number[] = [];
        let sink = 0;
        for (let round = 0; round < rounds; round++) {
          let t0 = performance.now();
          api.computeInventoryStock(list);
          foldMs.push(performance.now() - t0);
          t0 = performance.now();
          let total = 0;
          for (const m of list) {
            const a = m.action.toLowerCase();
            const sign =
              a.includes('entrada') || a === 'nacimiento'
                ? 1
                : a.includes('salida') || a === 'muerte'
                  ? -1
                  : 0;
            total += m.quantity * sign;
          }
          sink += total;
          loopMs.push(performance.now() - t0);
        }
        return { foldMs, loopMs, sink };
      },
      [MOVEMENTS, ROUNDS] as const,
    );

    const client = createClient(info.url, info.anon_key, {
      auth: { persistSession: false, autoRefreshToken: false },
    });
    const email = `bench.${process.pid}.${Date.now()}@finca.test`;
    await client.auth.signUp({ email, password: 'Pradera2026!' });
    const signIn = await client.auth.signInWithPassword({ email, password: 'Pradera2026!' });
    if (signIn.error) throw signIn.error;
    const userId = signIn.data.user.id;
    const farm = (await client.rpc('create_hacienda_with_check', { p_nombre: 'Ledger' })).data as string;
    const seeded = await client.rpc('conf_seed_movements', { p_hacienda_id: farm, p_count: MOVEMENTS });
    if (seeded.error) throw new Error(seeded.error.message);

    const gatewayMs: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const t0 = performance.now();
      const { data, error } = await client
        .from('inventory_movements')
        .select(COLUMNS)
        .eq('user_id', userId)
        .is('deleted_at', null)
        .eq('hacienda_id', farm)
        .order('date', { ascending: false })
        .range(0, MOVEMENTS - 1);
      gatewayMs.push(performance.now() - t0);
      if (error || data?.length !== MOVEMENTS)
        throw new Error(`gateway answered ${error?.message ?? data?.length}`);
    }

    // The same statement under the same role and claims, timed inside one psql session.
    const claims = JSON.stringify({ sub: userId, role: 'authenticated' });
    const statement = `select coalesce(json_agg(t), '[]') from (select ${COLUMNS} from public.inventory_movements where user_id = '${userId}' and deleted_at is null and hacienda_id = '${farm}' order by date desc limit ${MOVEMENTS}) t;`;
    const script = [
      '\\timing on',
      '\\o /dev/null',
      ...Array.from({ length: ROUNDS }, () =>
        [
          'begin;',
          'set local role authenticated;',
          `select set_config('request.jwt.claims', '${claims}', true);`,
          statement,
          'commit;',
        ].join('\n'),
      ),
    ].join('\n');
    const out = execFileSync('psql', ['-X', '-q', info.db], { input: script, encoding: 'utf8' });
    const times = [...out.matchAll(/Time: ([\d.]+) ms/g)].map((m) => Number(m[1]));
    // Per round: begin, set role, claims, statement, commit; the statement is the fourth.
    const sqlMs = times.filter((_, i) => i % 5 === 3);

    const foldMedian = median(fold.foldMs);
    const loopMedian = median(fold.loopMs);
    const gatewayMedian = median(gatewayMs);
    const sqlMedian = median(sqlMs);
    console.log(
      [
        `fold of ${MOVEMENTS} movements in Chromium: ${foldMedian.toFixed(1)} ms (median of ${ROUNDS})`,
        `plain summing loop over the same list: ${loopMedian.toFixed(1)} ms`,
        `ratio fold / loop: ${(foldMedian / loopMedian).toFixed(1)}`,
        `ledger load through the gateway: ${gatewayMedian.toFixed(1)} ms (median of ${ROUNDS})`,
        `same SQL direct (JSON built in the database): ${sqlMedian.toFixed(1)} ms`,
        `ratio gateway / SQL: ${(gatewayMedian / sqlMedian).toFixed(2)}`,
      ].join('\n'),
    );
    console.log(
      `inventory ledger fold of ${MOVEMENTS} movements in Chromium, against a summing loop: ${foldMedian.toFixed(1)} ms ratio ${(foldMedian / loopMedian).toFixed(2)} (aim -)`,
    );
    console.log(
      `inventory ledger load through the gateway, against the same SQL: ${gatewayMedian.toFixed(1)} ms ratio ${(gatewayMedian / sqlMedian).toFixed(2)} (aim -)`,
    );
  },
  300_000,
);
