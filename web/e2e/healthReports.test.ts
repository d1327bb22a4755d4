// The health screen's two reports in headless Chromium against the local cloud, the clock pinned
// to 5 March 2025, 10:00 local time: each dialog opens from its button and reaches its file.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import * as XLSX from 'xlsx';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startHealthHarness, type HealthHarness } from './health-harness/buildHarness';

describe.skipIf(!cloudBinary())('the health reports in Chromium', () => {
  let harness: HealthHarness;
  let browser: Browser;
  let page: Page;
  const shots = artifactsDir();

  const download = async (button: string) => {
    const [file] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: button }).click(),
    ]);
    const path = join(shots, file.suggestedFilename());
    await file.saveAs(path);
    await page.getByText('Archivo guardado exitosamente').waitFor();
    return { name: file.suggestedFilename(), bytes: await readFile(path) };
  };

  beforeAll(async () => {
    harness = (await startHealthHarness())!;
    const account = await confirmedAccount(harness.cloud, 'sanidad-informes');
    const client = account.client;
    const farm = (await client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }))
      .data as string;
    const plan = (next: string, validacion: boolean, medicamento: string) => ({
      hacienda_id: farm,
      fecha_aplicacion: '2025-01-03',
      fecha_proxima: next,
      cantidad: 12,
      lote: 'Mautas',
      tipo: 'Vacuna',
      medicamento,
      dias_reaplicacion: 60,
      validacion,
    });
    const planned = await client
      .from('treatments')
      .insert([
        plan('2025-03-08', false, 'Aftosa'),
        plan('2025-04-20', false, 'Rabia'),
        plan('2025-02-01', true, '=1+2'),
      ]);
    expect(planned.error).toBeNull();
    const clinical = await client.from('active_treatments').insert([
      {
        hacienda_id: farm,
        animal_id: 'RP-7',
        lote: 'Norte',
        diagnostico: 'Mastitis',
        fecha_inicio: '2025-03-02',
        duracion_dias: 5,
        estado: 'activo',
      },
      {
        hacienda_id: farm,
        animal_id: 'RP-9',
        lote: '',
        diagnostico: 'Cojera',
        fecha_inicio: '2025-03-01',
        duracion_dias: 8,
        estado: 'completado',
      },
    ]);
    expect(clinical.error).toBeNull();
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.clock.setFixedTime(new Date(2025, 2, 5, 10, 0));
    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.healthHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('plan-row').first().waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('the plan report filters on its own and saves its workbook', async () => {
    await page.getByRole('button', { name: 'Generar reporte' }).click();
    const dialog = page.getByRole('dialog', { name: /INFORME DEL PLAN SANITARIO/ });
    await dialog.getByText('3 de 3').waitFor();
    await dialog.getByLabel('Estado').selectOption('Pendientes');
    await dialog.getByText('1 de 3').waitFor();
    await screenshotAtRest(page, join(shots, 'health-plan-report.png'));
    await dialog.getByLabel('Estado').selectOption('all');
    await dialog.getByRole('button', { name: 'Excel', exact: true }).click();
    const { name, bytes } = await download('Descargar Excel');
    expect(name).toBe('plan_sanitario_2025-03-05.xlsx');
    const book = XLSX.read(bytes, { type: 'buffer' });
    expect(book.SheetNames).toEqual(['Resumen', 'Tratamientos']);
    const summary = XLSX.utils.sheet_to_json<unknown[]>(book.Sheets.Resumen, { header: 1, blankrows: true });
    expect(summary[3]).toEqual(['Filtros: Lote=Todos, Tipo=Todos, Estado=Todos']);
    expect(summary.slice(6)).toEqual([
      ['Total', 3],
      ['Aplicados', 1],
      ['Pendientes', 2],
      ['Proximos (7 dias)', 1],
      ['Vencidos', 0],
    ]);
    const data = book.Sheets.Tratamientos;
    expect(data.F2).toMatchObject({ t: 's', v: '=1+2' });
    expect([data.B2.v, data.J2.v, data.J3.v]).toEqual(['Aplicado', 'Si', 'No']);
    await page.getByRole('button', { name: 'Cerrar' }).first().click();
  });

  it('the clinical report saves its CSV with the totals row', async () => {
    await page.getByRole('tab', { name: 'Tratamientos Activos' }).click();
    await page.getByText('Mastitis').first().waitFor();
    await page.getByRole('button', { name: 'Exportar' }).click();
    const dialog = page.getByRole('dialog', { name: /INFORME DE SANIDAD/ });
    await expect
      .poll(() => dialog.getByTestId('health-report-count').textContent())
      .toBe('2 de 2 filtradas · 2 totales');
    await dialog.getByRole('button', { name: 'CSV', exact: true }).click();
    await screenshotAtRest(page, join(shots, 'health-treatments-report.png'));
    const { name, bytes } = await download('Descargar CSV');
    expect(name).toBe('sanidad_tratamientos_2025-03-05.csv');
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const lines = bytes.subarray(3).toString('utf8').split('\r\n');
    expect(lines[0]).toBe(
      '#,Animal,Tipo,Lote,Diagnóstico,Inicio,Duración (d),Estado,Responsable,Medicamentos,Próx. app.',
    );
    // The board lists the newest first; each line keeps its own number.
    expect(
      lines
        .slice(1, 3)
        .map((line) => line.slice(2))
        .sort(),
    ).toEqual([
      'RP-7,Vacuno,Norte,Mastitis,02/03/2025,5,Activo,—,—,—',
      'RP-9,Vacuno,—,Cojera,01/03/2025,8,Completado,—,—,—',
    ]);
    expect(lines.slice(3)).toEqual(['2 trat.,TOTAL,,,,,7 d,,,,']);
  });
});
