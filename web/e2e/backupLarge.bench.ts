// Prints the backup of a large dairy through the page's own export and import in headless
// Chromium: 20,000 animals and 1,000,000 milk weighings. Each time is set beside one plain SQL
// pass over the same rows (read out as JSON, and written back into the same tables); each peak
// memory, the page's (Chromium's renderer) and the gateway's, is its high-water mark while the
// export or the import ran. Figures only; it never fails a run.
import { execFile } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary, type RunningCloud } from './harness/cloud';
import { serveHarnessPage, type HarnessPage } from './harness/harnessPage';
import { confirmedAccount } from './farm-harness/buildHarness';

const ANIMALS = 20_000;
const COWS = 400;
const DAYS = 2_500; // COWS × DAYS weighings: 1,000,000
const TABLES = ['animals', 'milk_lactation_periods', 'milk_weighing_records'];
const AIM_TIME = '<= 3';
const AIM_MIB = '< 1: under 512 MiB';

let harness: HarnessPage<RunningCloud> | null = null;
let browser: Browser;
let page: Page;
let outDir: string;

beforeAll(async () => {
  if (!cloudBinary()) return;
  harness = await serveHarnessPage(fileURLToPath(new URL('./backup-bench-harness/', import.meta.url)), true);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  outDir = await mkdtemp(join(tmpdir(), 'corralix-backup-bench-'));
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

const run = promisify(execFile);
const psql = async (sql: string) =>
  (
    await run('psql', ['-X', '-q', '-t', '-A', '-v', 'ON_ERROR_STOP=1', harness!.cloud.db!, '-c', sql], {
      maxBuffer: 1 << 26,
    })
  ).stdout.trim();

async function timed(work: () => Promise<unknown>): Promise<number> {
  const t0 = performance.now();
  await work();
  return performance.now() - t0;
}

/** Processes below `pid`, by the words of their command line. */
function descendants(pid: number, word: string): number[] {
  const parent = new Map<number, number>();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const fields = readFileSync(`/proc/${name}/stat`, 'utf8').split(') ')[1].split(' ');
      parent.set(Number(name), Number(fields[1]));
    } catch {
      // Gone meanwhile.
    }
  }
  const below = (p: number): boolean => {
    for (let up = parent.get(p); up !== undefined && up > 1; up = parent.get(up)) if (up === pid) return true;
    return false;
  };
  return [...parent.keys()].filter((p) => {
    if (!below(p)) return false;
    try {
      return readFileSync(`/proc/${p}/cmdline`, 'utf8').includes(word);
    } catch {
      return false;
    }
  });
}

/** The processes' highest resident memory since their mark was last cleared, in MiB. */
function peakMiB(pids: number[]): number {
  let peak = 0;
  for (const pid of pids) {
    try {
      const line = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmHWM:\s+(\d+) kB/m);
      if (line) peak = Math.max(peak, Number(line[1]) / 1024);
    } catch {
      // Gone meanwhile.
    }
  }
  return peak;
}

function clearPeaks(pids: number[]) {
  for (const pid of pids) {
    try {
      writeFileSync(`/proc/${pid}/clear_refs`, '5');
    } catch {
      // Not ours to clear: the figure then covers the process's whole life.
    }
  }
}

async function seed(userId: string, farm: string) {
  const own = `'${userId}'::uuid, '${farm}'::uuid`;
  // The weighings go in as a restore writes them, from inside one block.
  await psql(`do $seed$ begin
    insert into public.animals (user_id, hacienda_id, code, sex, animal_type, status, birth_date)
    select ${own}, 'A-' || i, case when i <= ${COWS} or i % 2 = 0 then 'hembra' else 'macho' end,
           'bufalo', 'activo', date '2012-01-01'
    from generate_series(1, ${ANIMALS}) i;
    insert into public.milk_lactation_periods (user_id, hacienda_id, animal_id, calving_date, status, species)
    select ${own}, a.id, date '2019-01-01', 'active', 'bufalo'
    from public.animals a where a.hacienda_id = '${farm}' and a.code::text in
      (select 'A-' || i from generate_series(1, ${COWS}) i);
    insert into public.milk_weighing_records (user_id, hacienda_id, animal_id, lactation_id, date,
      am_liters, pm_liters, calf_size, calf_present, milking_type, notes)
    select ${own}, l.animal_id, l.id, date '2019-01-02' + d, 4 + (d % 40) / 10.0, 3 + (d % 30) / 10.0,
           'mediano', true, 'doble', case when d % 50 = 0 then 'Revisar' end
    from public.milk_lactation_periods l, generate_series(0, ${DAYS - 1}) d
    where l.hacienda_id = '${farm}';
  end $seed$;`);
}

const countRows = async (farm: string) =>
  Number(
    await psql(
      TABLES.map((t) => `(select count(*) from public.${t} where hacienda_id = '${farm}')`)
        .join(' + ')
        .replace(/^/, 'select '),
    ),
  );

const wipe = (farm: string) =>
  psql(
    [...TABLES]
      .reverse()
      .map((t) => `delete from public.${t} where hacienda_id = '${farm}';`)
      .join(' '),
  );

it.skipIf(!cloudBinary())(
  'backup of 20,000 animals and 1,000,000 milk weighings: export and restore in the browser',
  async () => {
    const cloud = harness!.cloud;
    const account = await confirmedAccount(cloud, 'lecheria');
    const created = await account.client.rpc('create_hacienda_with_check', { p_nombre: 'Lechería grande' });
    if (created.error) throw new Error(created.error.message);
    const farm = created.data as string;
    await seed(account.userId, farm);
    const rows = await countRows(farm);
    await psql('vacuum analyze');

    await page.goto(harness!.origin);
    const problem = await page.evaluate(
      ([email, password, f]) => window.backupBench.signIn(email, password, f),
      [account.email, account.password, farm],
    );
    if (problem) throw new Error(problem);
    const renderers = () => descendants(process.pid, '--type=renderer');
    const gateway = [cloud.pid!];
    const database = () => descendants(cloud.pid!, 'postgres');

    // Baseline of the export: the same rows read out of the database as JSON, once.
    const plainRead = await timed(() =>
      psql(
        TABLES.map(
          (t) => `copy (select to_jsonb(t) from public.${t} t where hacienda_id = '${farm}') to '/dev/null';`,
        ).join(' '),
      ),
    );

    clearPeaks([...renderers(), ...gateway, ...database()]);
    const [download, exported] = await Promise.all([
      page.waitForEvent('download', { timeout: 1_800_000 }),
      page.evaluate(() => window.backupBench.exportFarm()),
    ]);
    const file = join(outDir, 'respaldo.json');
    await download.saveAs(file);
    const exportPage = peakMiB(renderers());
    const exportGateway = peakMiB(gateway);
    const exportDatabase = peakMiB(database());
    if (!exported.outcome.startsWith('✅')) throw new Error(exported.outcome);
    const megabytes = (await stat(file)).size / 2 ** 20;

    // Baseline of the restore: the same rows written back into the same tables, once.
    await psql(
      TABLES.map(
        (t) =>
          `create table public.bench_copy_${t} as select * from public.${t} where hacienda_id = '${farm}';`,
      ).join(' '),
    );
    await wipe(farm);
    const plainWrite = await timed(() =>
      psql(`do $copy$ declare t text; cols text; begin
        foreach t in array array[${TABLES.map((t) => `'${t}'`).join(', ')}] loop
          select string_agg(quote_ident(attname), ', ' order by attnum) into cols from pg_attribute
          where attrelid = ('public.' || t)::regclass and attnum > 0 and not attisdropped and attgenerated = '';
          execute format('insert into public.%I (%s) select %s from public.%I', t, cols, cols, 'bench_copy_' || t);
        end loop;
      end $copy$;`),
    );
    await psql(TABLES.map((t) => `drop table public.bench_copy_${t};`).join(' '));
    await wipe(farm);
    await psql('vacuum analyze');

    clearPeaks([...renderers(), ...gateway, ...database()]);
    await page.setInputFiles('#file', file);
    const imported = await page
      .waitForFunction(() => window.backupBench.imported, null, { timeout: 3_600_000, polling: 1000 })
      .then(async (handle) => (await handle.jsonValue())!);
    const importPage = peakMiB(renderers());
    const importGateway = peakMiB(gateway);
    const importDatabase = peakMiB(database());
    const restored = await countRows(farm);
    if (!imported.outcome.startsWith('✅') || restored !== rows)
      console.log(`backup restore: ${imported.outcome} (${restored} of ${rows} rows)`);

    const fmt = (n: number) => n.toFixed(0);
    const ratio = (a: number, b: number) => (a / b).toFixed(2);
    console.log(`backup of a large dairy: ${rows} rows, ${megabytes.toFixed(0)} MiB file`);
    console.log(`backup plain SQL read of the same rows: ${fmt(plainRead)} ms; write: ${fmt(plainWrite)} ms`);
    console.log(
      `backup export, ${ANIMALS} animals and ${COWS * DAYS} milk weighings, in the browser: ${fmt(exported.ms)} ms ratio ${ratio(exported.ms, plainRead)} (aim ${AIM_TIME})`,
    );
    console.log(
      `backup restore of that file as one job, in the browser: ${fmt(imported.ms)} ms ratio ${ratio(imported.ms, plainWrite)} (aim ${AIM_TIME})`,
    );
    // Where the restore's time goes: reading and sending the file, then the one transaction.
    if (imported.uploadMs !== undefined)
      for (const [what, ms] of [
        ['sending the file', imported.uploadMs],
        ['applying it', imported.ms - imported.uploadMs],
      ] as const)
        console.log(`backup restore, ${what}: ${fmt(ms)} ms ratio ${ratio(ms, plainWrite)} (aim -)`);
    for (const [what, mib] of [
      ['page (Chromium renderer), export', exportPage],
      ['page (Chromium renderer), restore', importPage],
      ['gateway, export', exportGateway],
      ['gateway, restore', importGateway],
    ] as const)
      console.log(`backup peak memory, ${what}: ${fmt(mib)} MiB ratio ${ratio(mib, 512)} (aim ${AIM_MIB})`);
    console.log(
      `backup peak memory, one database process, export and restore: ${fmt(Math.max(exportDatabase, importDatabase))} MiB ratio - (aim -)`,
    );
    console.log(`backup rows restored: ${restored} rows ratio ${ratio(restored, rows)} (aim 1)`);
  },
  7_200_000,
);
