// The weaning screen in headless Chromium against the local cloud: five calves whose weanings fall
// 120 and 30 days ago, today, and in 30 and 120 days; each step starts where the last one left.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as XLSX from 'xlsx';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startScreenHarness, type ScreenHarness } from './screen-harness/buildHarness';

// The local calendar day n days from now, yyyy-mm-dd.
function day(offset: number): string {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

// Calf code → days from today to its expected weaning (birth + 210 days).
const CALVES: [string, number][] = [
  ['C-A', -120],
  ['C-B', -30],
  ['C-C', 0],
  ['C-D', 30],
  ['C-E', 120],
];

// C-C's weighing, ten days after its birth.
const WEIGHED = day(-200);

describe.skipIf(!cloudBinary())('the weaning screen', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let userId = '';
  let farm = '';
  let dir = '';
  const calfIds: Record<string, string> = {};
  const requests: string[] = [];

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}weaning-${name}.png`, fullPage: true });
  const rowCodes = () =>
    page
      .getByTestId('weaning-row')
      .evaluateAll((rows) => rows.map((r) => (r as HTMLElement).innerText.split(/\s/)[0]));
  const counters = () =>
    page
      .getByTestId('weaning-stat')
      .evaluateAll((cards) =>
        Object.fromEntries(
          cards.map((c) => [
            (c as HTMLElement).title,
            Number((c as HTMLElement).innerText.split('\n').pop()),
          ]),
        ),
      );
  const boundFields = async () => [
    await page.getByLabel('Fecha desde').inputValue(),
    await page.getByLabel('Fecha hasta').inputValue(),
  ];
  const saveWindow = async (text: string) => {
    await page.getByLabel('Ventana visible (dias)').fill(text);
    await page.getByRole('button', { name: 'Guardar ventana' }).click();
  };

  beforeAll(async () => {
    harness = (await startScreenHarness())!;
    const account = await confirmedAccount(harness.cloud, 'destetes');
    db = account.client;
    userId = account.userId;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    for (const [code, due] of CALVES)
      await must(
        db.rpc('genealogy_register_birth', {
          p_child_code: code,
          p_date: day(due - 210),
          p_sex: code === 'C-C' ? 'macho' : 'hembra',
          p_animal_type: 'vacuno',
          p_mother_reference: code === 'C-B' ? '=cmd<b>Lucera</b>' : `M-${code}`,
          p_hacienda_id: farm,
        }),
      );
    const calves = (await must(
      db
        .from('animals')
        .select('id, code')
        .eq('hacienda_id', farm)
        .in(
          'code',
          CALVES.map(([c]) => c),
        ),
    )) as { id: string; code: string }[];
    for (const calf of calves) calfIds[calf.code] = calf.id;
    await must(
      db.from('animal_events').insert({
        user_id: userId,
        hacienda_id: farm,
        animal_id: calfIds['C-C'],
        event_type: 'weighing',
        occurred_at: WEIGHED,
        source_module: 'ficha',
        payload: { weight: 180 },
      }),
    );
    dir = await mkdtemp(join(tmpdir(), 'corralix-weaning-'));
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    page.on('request', (request) => {
      if (request.url().startsWith(harness.cloud.url)) requests.push(request.url());
    });
    await page.goto(`${harness.origin}/?module=weaning`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.screenHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('active-farm').getByText('La Esperanza').waitFor();
  });
  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await shot(`failed-${context.task.name.slice(0, 24)}`);
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it('the ±90 window shows the three weanings inside it, one of each open status', async () => {
    await page.getByRole('heading', { name: 'Reporte de Destetes' }).waitFor();
    await expect.poll(rowCodes).toEqual(['C-B', 'C-C', 'C-D']);
    expect(await counters()).toEqual({ Visibles: 3, Vencidos: 1, 'Por revisar': 1, Pendientes: 1 });
    expect(await boundFields()).toEqual([day(-90), day(90)]);
    const row = page.getByTestId('weaning-row');
    await row.filter({ hasText: 'C-B' }).getByText('Vencido por 30 d').waitFor();
    await row.filter({ hasText: 'C-C' }).getByText('Hoy', { exact: true }).waitFor();
    await row.filter({ hasText: 'C-D' }).getByText('Faltan 30 d').waitFor();
    // A label holding markup is shown as its text.
    await row.filter({ hasText: 'C-B' }).getByText('=cmd<b>Lucera</b>').waitFor();
    await page.getByTestId('window-chip').getByText('Ventana activa: +/- 90 dias').waitFor();
    await shot('board');
  });

  it('filters narrow the board on the page without a request', async () => {
    const before = requests.length;
    await page.getByLabel('Sexo').selectOption('macho');
    await expect.poll(rowCodes).toEqual(['C-C']);
    await page.getByLabel('Sexo').selectOption('all');
    await page.getByLabel('Dias desde nacimiento min.').fill('230');
    await page.getByLabel('Dias desde nacimiento max.').fill('200');
    await page.getByText('No hay destetes en esta ventana ni con estos filtros.').waitFor();
    expect(await page.getByRole('button', { name: 'Exportar' }).isDisabled()).toBe(true);
    await page.getByLabel('Dias desde nacimiento max.').fill('');
    await expect.poll(rowCodes).toEqual(['C-B']);
    await page.getByLabel('Dias desde nacimiento min.').fill('');
    await page.getByLabel('Fecha desde').fill('');
    await page.getByLabel('Fecha hasta').fill('');
    await expect.poll(rowCodes).toEqual(['C-A', 'C-B', 'C-C', 'C-D', 'C-E']);
    expect(requests.length).toBe(before);
  });

  it('"Guardar ventana" 30 stores the window, sets the bounds and makes the review work days', async () => {
    await saveWindow('30');
    await page.getByText('Ventana visible guardada.').waitFor();
    expect(await boundFields()).toEqual([day(-30), day(30)]);
    await expect.poll(rowCodes).toEqual(['C-B', 'C-C', 'C-D']);
    const settings = (await must(db.from('user_settings').select('weaning_config'))) as {
      weaning_config: unknown;
    }[];
    expect(settings).toEqual([{ weaning_config: { visibility_window_days: 30 } }]);
    await expect
      .poll(async () => {
        const days = (await must(db.from('activities').select('tasks').eq('hacienda_id', farm))) as {
          tasks: { kind?: string; description: string }[];
        }[];
        return days
          .flatMap((d) => d.tasks)
          .filter((t) => t.kind === 'weaning_review')
          .map((t) => t.description)
          .sort();
      })
      .toEqual(['Revisar destete de C-B', 'Revisar destete de C-C', 'Revisar destete de C-D']);
    await page.getByTestId('window-chip').getByText('Ventana activa: +/- 30 dias').waitFor();
  });

  it.each([
    ['-5', '1'],
    ['1e9', '365'],
    ['7.5', '8'],
    ['30', '30'],
  ])('the window field %j is saved as %s days', async (typed, saved) => {
    await saveWindow(typed);
    await page.getByText('Ventana visible guardada.').waitFor();
    expect(await page.getByLabel('Ventana visible (dias)').inputValue()).toBe(saved);
    expect(await boundFields()).toEqual([day(-Number(saved)), day(Number(saved))]);
  });

  it('exports CSV, Excel and PDF, with the calf’s last weighing when asked', async () => {
    await expect.poll(rowCodes).toEqual(['C-B', 'C-C', 'C-D']);
    await page.getByRole('button', { name: 'Exportar' }).click();
    const d = page.getByRole('dialog', { name: /INFORME DE DESTETES/ });
    await d.waitFor();
    await d.getByText('3 de 3 filtradas · 3 totales').waitFor();
    const save = async (format: string) => {
      await d.getByRole('button', { name: format, exact: true }).click();
      const [file] = await Promise.all([
        page.waitForEvent('download'),
        d.getByRole('button', { name: /^Descargar/ }).click(),
      ]);
      const path = join(dir, file.suggestedFilename());
      await file.saveAs(path);
      return path;
    };
    await d.getByRole('button', { name: 'PDF', exact: true }).click();
    await d.getByLabel('Último pesaje real del becerro (+1 query)').check();
    await d.getByText('180 kg').first().waitFor();
    await shot('export-pdf');
    const pdf = await readFile(await save('PDF'));
    expect(pdf.subarray(0, 5).toString()).toBe('%PDF-');

    const csv = await readFile(await save('CSV'));
    expect([...csv.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const lines = csv.toString('utf8').slice(1).split('\r\n');
    expect(lines[0]).toBe('#,Cria,Madre,Esp.,Sexo,Nac.,Dias,Destete,Plazo,Estado,Últ. Peso,Fecha Peso');
    expect(lines.slice(1).map((l) => l.split(',').slice(0, 3))).toEqual([
      ['1', 'C-B', "'=cmd<b>Lucera</b>"],
      ['2', 'C-C', 'M-C-C'],
      ['3', 'C-D', 'M-C-D'],
    ]);
    expect(lines[2]).toContain(`,Hoy,Por revisar,180 kg,${WEIGHED.split('-').reverse().join('/')}`);
    expect(lines[3]).toContain(',30d,Pendiente,—,—');

    const book = XLSX.read(await readFile(await save('Excel')));
    expect(book.SheetNames).toEqual(['Resumen', 'Destetes']);
    const summary = XLSX.utils.sheet_to_json<string[]>(book.Sheets.Resumen, { header: 1 });
    expect(summary).toContainEqual(['Vencidos', 1]);
    expect(summary.flat()).toContain(
      'Filtros: Especie=Todas, Sexo=Todos, Estado=Todos, Modo=Todas filtradas',
    );
    const sheet = XLSX.utils.sheet_to_json<Record<string, unknown>>(book.Sheets.Destetes);
    expect(sheet.map((r) => [r.Cria, r['Últ. Peso'], r['Fecha Peso']])).toEqual([
      ['C-B', '—', '—'],
      ['C-C', '180 kg', WEIGHED.split('-').reverse().join('/')],
      ['C-D', '—', '—'],
    ]);
    await d.getByRole('button', { name: 'Cerrar' }).click();
    await d.waitFor({ state: 'detached' });
  });

  it('an emptied date is refused inside the dialog; "Confirmar" with today weans the calf', async () => {
    await page
      .getByTestId('weaning-row')
      .filter({ hasText: 'C-C' })
      .getByRole('button', { name: 'Registrar' })
      .click();
    const d = page.getByRole('dialog', { name: 'Registrar destete' });
    expect(await d.getByLabel('Fecha real').inputValue()).toBe(day(0));
    await d.getByLabel('Fecha real').fill('');
    await d.getByLabel('Notas').fill('<i>destetado</i> =cmd');
    await d.getByRole('button', { name: 'Confirmar' }).click();
    await d.getByRole('alert').waitFor();
    expect((await d.getByRole('alert').innerText()).length).toBeGreaterThan(0);
    expect(await d.getByLabel('Notas').inputValue()).toBe('<i>destetado</i> =cmd');
    await shot('refused');
    await d.getByLabel('Fecha real').fill(day(0));
    await d.getByRole('button', { name: 'Confirmar' }).click();
    await d.waitFor({ state: 'detached' });
    await expect.poll(rowCodes).toEqual(['C-B', 'C-D']);
    const feed = (await must(
      db
        .from('animal_events')
        .select('event_type, occurred_at, notes')
        .eq('animal_id', calfIds['C-C'])
        .eq('event_type', 'weaning'),
    )) as unknown[];
    expect(feed).toEqual([{ event_type: 'weaning', occurred_at: day(0), notes: '<i>destetado</i> =cmd' }]);
  });

  it('without the settings column the window lives in this browser, with no error', async () => {
    execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', harness.cloud.db!], {
      input: 'alter table public.user_settings drop column weaning_config;',
      encoding: 'utf8',
    });
    // Only the window's cached copies go; the session stays.
    await page.evaluate(() =>
      Object.keys(window.localStorage)
        .filter((key) => key.startsWith('weaning-config'))
        .forEach((key) => window.localStorage.removeItem(key)),
    );
    await saveWindow('30');
    await page.getByText('Ventana visible guardada.').waitFor();
    expect(await boundFields()).toEqual([day(-30), day(30)]);
    const stored = await page.evaluate(
      (key) => window.localStorage.getItem(key),
      `weaning-config:${userId}:${farm}`,
    );
    expect(JSON.parse(stored ?? 'null')).toEqual({ visibilityWindowDays: 30 });
    await page.getByRole('heading', { name: 'Reporte de Destetes' }).waitFor();
    expect(await page.getByRole('alert').count()).toBe(0);
  });
});
