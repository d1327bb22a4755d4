// The fattening report in headless Chromium against the local cloud: opened from the screen's
// "Exportar" with the animals the screen shows, it counts active treatments in one request,
// adds the field-weight column, and writes the lots summary and the data sheet.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import * as XLSX from 'xlsx';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startCebaHarness, type CebaHarness } from './ceba-harness/buildHarness';

function today(): string {
  const d = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

describe.skipIf(!cloudBinary())('the fattening report in Chromium', () => {
  let harness: CebaHarness;
  let browser: Browser;
  let page: Page;
  let client: SupabaseClient;
  let dir = '';
  const treatmentReads: string[] = [];

  const must = async <T>(request: PromiseLike<{ data: T; error: { message: string } | null }>) => {
    const { data, error } = await request;
    if (error) throw new Error(error.message);
    return data as NonNullable<T>;
  };

  beforeAll(async () => {
    dir = await mkdtemp(join(tmpdir(), 'corralix-ceba-report-'));
    harness = (await startCebaHarness())!;
    const account = await confirmedAccount(harness.cloud, 'cebainf');
    client = account.client;
    const farm = (await must(
      client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }),
    )) as string;
    await must(
      client.from('ceba_lotes').insert([
        { hacienda_id: farm, name: 'Norte', owner: 'Juan', target_weight_kg: 450, is_active: true },
        { hacienda_id: farm, name: 'Sur', owner: null, target_weight_kg: null, is_active: true },
        { hacienda_id: farm, name: 'Viejo', owner: null, target_weight_kg: null, is_active: false },
      ]),
    );
    const herd = (await must(
      client.from('animals').insert({ hacienda_id: farm, code: 'H-1', sex: 'macho' }).select('id').single(),
    )) as { id: string };
    await must(
      client.from('active_treatments').insert([
        { hacienda_id: farm, animal_uuid: herd.id, diagnostico: 'Neumonía' },
        { hacienda_id: farm, animal_uuid: herd.id, diagnostico: 'Cojera' },
      ]),
    );
    await must(
      client.from('ceba_animals').insert(
        (
          [
            ['N-1', 250, 'Norte', 'vacuno', herd.id],
            ['N-2', 260, 'Norte', 'vacuno', null],
            ['=N-3', 270, 'Norte', 'vacuno', null],
            ['S-1', 300, 'Sur', 'bufalo', null],
          ] as const
        ).map(([tag_number, entry_weight, current_lote, animal_type, animal_uuid]) => ({
          hacienda_id: farm,
          tag_number,
          entry_weight,
          entry_date: '2025-01-01',
          current_lote,
          animal_type,
          animal_uuid,
        })),
      ),
    );
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1400, height: 1000 });
    page.on('request', (r) => {
      if (r.url().includes('/rest/v1/active_treatments')) treatmentReads.push(r.url());
    });
    await page.goto(`${harness.origin}/`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.cebaHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('ceba-screen').waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it('exports the animals with treatments, the field-weight column and every lot', async () => {
    await page.getByRole('button', { name: 'Exportar', exact: true }).click();
    const d = page.getByRole('dialog', { name: 'INFORME DE CEBA' });
    await d.getByText('4 de 4 filtradas · 4 totales').waitFor();
    await d.getByLabel('Incluir tratamientos activos (+1 query)').check();
    await d.getByLabel('Espacio para peso de campo').check();
    await d.getByText('* Columna "P.Campo" para anotar peso en campo con lápiz.').waitFor();
    await d.getByText('Norte (Juan): 3').waitFor();
    await d.getByText('Viejo: 0').waitFor();
    await expect.poll(() => treatmentReads.length).toBe(1);
    await page.screenshot({ path: `${artifactsDir()}ceba-report.png`, fullPage: true });

    const save = async (format: string) => {
      await d.getByRole('button', { name: format, exact: true }).click();
      const [file] = await Promise.all([
        page.waitForEvent('download'),
        d.getByRole('button', { name: /^Descargar/ }).click(),
      ]);
      const path = join(dir, file.suggestedFilename());
      await file.saveAs(path);
      return { name: file.suggestedFilename(), bytes: await readFile(path) };
    };
    const csv = await save('CSV');
    expect(csv.name).toBe(`ceba_animales_${today()}.csv`);
    const lines = csv.bytes
      .toString('utf8')
      .replace(/^\uFEFF/, '')
      .split('\r\n');
    expect(lines[0]).toBe('#,Arete,Tipo,Cat.,Lote,Ingreso,P.Ing,P.Act,GDP,Dias,Est.,P.Campo,Trat. Activos');
    const byTag = Object.fromEntries(lines.slice(1).map((l) => [l.split(',')[1], l.split(',')]));
    expect(byTag['N-1'].slice(-2)).toEqual(['', '2']);
    expect(byTag['N-2'].slice(-2)).toEqual(['', '—']);
    expect(byTag["'=N-3"]).toBeDefined();
    expect(byTag['S-1'][2]).toBe('Buf');

    const book = XLSX.read((await save('Excel')).bytes);
    expect(book.SheetNames).toEqual(['Resumen', 'Animales']);
    const summary = XLSX.utils.sheet_to_json<unknown[]>(book.Sheets.Resumen, { header: 1 });
    expect(summary).toContainEqual(['Filtros: Tipo=Todos, Lote=Todos, Estado=Todos, Modo=Todas filtradas']);
    expect(summary).toContainEqual(['Total Animales', 4]);
    const lots = summary.slice(summary.findIndex((r) => r[0] === 'LOTES ACTIVOS') + 1);
    expect(lots).toEqual([
      ['Norte', 'Juan', '3 animales'],
      ['Sur', '', '1 animales'],
      ['Viejo', '', '0 animales'],
    ]);
    const data = XLSX.utils.sheet_to_json<Record<string, unknown>>(book.Sheets.Animales, { defval: null });
    expect(data.map((r) => [r.Arete, r['P.Campo'], r['Trat. Activos']])).toContainEqual(['=N-3', '', '—']);
    // A code that reads like a formula stays a text cell.
    const code = Object.values(book.Sheets.Animales).find((c) => (c as XLSX.CellObject)?.v === '=N-3');
    expect(code).toMatchObject({ t: 's' });
    expect(code).not.toHaveProperty('f');
  });
});
