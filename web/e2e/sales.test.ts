// The sales screen in headless Chromium (es-VE, America/Caracas) against the local cloud, with the
// rate services answered by the test: one farmer's sales from the first one to the report, and
// the buyers' comparator. Each step starts where the last one left.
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
import { startSalesHarness, type SalesHarness } from './sales-harness/buildHarness';

const RATES: Record<string, unknown> = {
  '/v1/dolares/oficial': { promedio: 36.5 },
  '/v1/dolares/paralelo': { promedio: 45.2 },
  '/v1/euros/oficial': { promedio: 40 },
  '/v4/latest/USD': { rates: { COP: 4000 } },
};

describe.skipIf(!cloudBinary())('the sales screen', () => {
  let harness: SalesHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let farm = '';
  let dir = '';

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}sales-${name}.png`, fullPage: true });
  const form = () => page.getByRole('dialog').filter({ has: page.getByRole('heading', { name: /Venta$/ }) });
  const table = () => page.getByRole('table', { name: 'Tabla de ventas' });
  const stored = () =>
    must(db.from('sales').select('fecha_inicio, fecha_cierre, litros, precio_usd').eq('hacienda_id', farm));

  beforeAll(async () => {
    harness = (await startSalesHarness())!;
    const account = await confirmedAccount(harness.cloud, 'ventas');
    db = account.client;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    dir = await mkdtemp(join(tmpdir(), 'corralix-sales-'));
    browser = await launchBrowser(
      { width: 1280, height: 900 },
      { locale: 'es-VE', timezoneId: 'America/Caracas' },
    );
    await browser.context.route(/\/(v1\/(dolares|euros)\/\w+|v4\/latest\/USD)$/, (route) => {
      const path = new URL(route.request().url()).pathname;
      return route.fulfill({ contentType: 'application/json', body: JSON.stringify(RATES[path] ?? {}) });
    });
    page = await browser.context.newPage();
    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.salesHarness.signIn(e, p), [account.email, account.password]),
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

  it('starts empty with the day’s rates, and the export waits for a sale', async () => {
    await page.getByText('Sin ventas registradas').waitFor();
    await page.getByRole('group', { name: 'BCV (Oficial)' }).getByText('Bs. 36,50').waitFor();
    await page.getByRole('group', { name: 'P2P (Paralelo)' }).getByText('23.84%').waitFor();
    expect(await page.getByRole('button', { name: 'Exportar' }).isDisabled()).toBe(true);
  });

  it('keeps the form on bad litres and bad dates, and stores a typed date as a date', async () => {
    await page.getByRole('button', { name: '+ Nueva Venta' }).first().click();
    await form().getByRole('heading', { name: '➕ Nueva Venta' }).waitFor();
    expect(await form().getByLabel('Tasa BCV').inputValue()).toBe('36.5');
    await form().getByLabel('Fecha Inicio').fill('05032025');
    expect(await form().getByLabel('Fecha Inicio').inputValue()).toBe('05/03/2025');
    await form().getByLabel('Fecha Cierre').fill('31022025');
    await form().getByRole('button', { name: '💾 Guardar' }).click();
    await form().getByText('Los litros deben ser mayor a 0').waitFor();
    await form().getByLabel('Litros').fill('700');
    await form().getByRole('button', { name: '💾 Guardar' }).click();
    // 31 February is refused by the form itself, naming the field; everything typed stays.
    await form().getByText('Fecha Cierre: escribe una fecha completa y real, como 12/03/2025.').waitFor();
    expect(await form().getByLabel('Litros').inputValue()).toBe('700');
    await form().getByLabel('Fecha Cierre').fill('12032025');
    await form().getByLabel('USD / Litro').fill('0.50');
    await form().getByRole('button', { name: '💾 Guardar' }).click();
    await form().waitFor({ state: 'detached' });
    expect(await stored()).toEqual([
      { fecha_inicio: '2025-03-05', fecha_cierre: '2025-03-12', litros: 700, precio_usd: 0.5 },
    ]);
    await page.getByLabel('Año').selectOption('2025');
    await table().getByRole('cell', { name: '05/03/2025' }).waitFor();
    await page.getByRole('group', { name: 'Prom. Vaca (4 sem)' }).getByText('25.0').waitFor();
  });

  it('edits the sale and values it at the parallel rate', async () => {
    await table().getByRole('button', { name: 'Editar venta' }).click();
    await form().getByRole('heading', { name: '✏️ Editar Venta' }).waitFor();
    await form().getByLabel('Litros').fill('1000');
    await form().getByLabel('USD / Litro').fill('0.45');
    await form().getByRole('button', { name: '💾 Guardar' }).click();
    await form().waitFor({ state: 'detached' });
    const row = table().getByRole('row').nth(1);
    await row.getByRole('cell', { name: '$363,38' }).waitFor();
    await row.getByRole('cell', { name: '1.000' }).waitFor();
    await page.getByRole('group', { name: 'Ingreso Semanal P2P' }).getByText('$363,38').waitFor();
    for (const theme of ['military', 'notion']) {
      await page.getByLabel('Tema').selectOption(theme);
      await page.locator(`body.theme-${theme}`).waitFor();
      await shot(`screen-${theme}`);
    }
    await page.getByLabel('Tema').selectOption('military');
  });

  it('exports the report as CSV and Excel that read back', async () => {
    await page.getByRole('button', { name: 'Exportar' }).click();
    const d = page.getByRole('dialog', { name: /INFORME DE VENTAS DE LECHE/ });
    await d.waitFor();
    await d.getByLabel('Año').selectOption('2025');
    await d.getByText('1 de 1 filtradas · 1 totales').waitFor();
    // The sale keeps the parallel rate of its day: 450 $ × 45.2.
    await d.getByText('Bs 20.340').first().waitFor();
    await shot('report');
    const save = async (format: string) => {
      await d.getByRole('button', { name: format, exact: true }).click();
      const [file] = await Promise.all([
        page.waitForEvent('download'),
        d.getByRole('button', { name: /^Descargar/ }).click(),
      ]);
      expect(file.suggestedFilename()).toMatch(
        new RegExp(`^ventas_leche_\\d{4}-\\d{2}-\\d{2}\\.${format === 'CSV' ? 'csv' : 'xlsx'}$`),
      );
      const path = join(dir, file.suggestedFilename());
      await file.saveAs(path);
      return path;
    };
    const lines = (await readFile(await save('CSV'))).toString('utf8').slice(1).split('\r\n');
    expect(lines[0]).toBe('#,Inicio,Cierre,Litros,Tipo,USD/L,Total USD,P2P,Total Bs P2P');
    expect(lines[1]).toContain('05/03/2025');
    const book = XLSX.read(await readFile(await save('Excel')));
    expect(book.SheetNames).toEqual(['Resumen', 'Ventas']);
    expect(XLSX.utils.sheet_to_json(book.Sheets.Ventas)).toHaveLength(1);
    await d.getByRole('button', { name: 'Cancelar' }).click();
    await d.waitFor({ state: 'detached' });
  });

  it('adds, prices, refuses a repeated name and deletes a buyer', async () => {
    await page.getByRole('button', { name: 'Comparar' }).click();
    const d = page.getByRole('dialog').filter({ has: page.getByText('💎 Comparador de Opciones') });
    await d.getByText('No hay compradores registrados.').waitFor();
    await d.getByRole('button', { name: 'Agregar el primero ahora' }).click();
    const name = 'Lácteos "El Güero", C.A. (100%)';
    await d.getByLabel('Nombre o Razón Social').fill(`  ${name}  `);
    await d.getByRole('button', { name: 'Continuar al Pricing' }).click();
    const card = d.getByRole('button', { name: `Comprador ${name}` });
    await card.getByText('MEJOR OPCIÓN').waitFor();
    await card.click();
    await card.getByRole('button', { name: '✏️ Editar' }).click();
    const editor = d.getByRole('group', { name: 'Vaca (Pricing)' });
    await editor.getByLabel('Precio').fill('0.5');
    await d.getByRole('button', { name: 'Guardar' }).click();
    await card.getByText(/^\$\d/).first().waitFor();
    const rules = await must(
      db.from('buyer_pricing').select('milk_type, tipo, precio, porcentaje').order('id'),
    );
    expect(rules).toEqual([
      { milk_type: 'vaca', tipo: 'USD Tasa BCV', precio: 0.5, porcentaje: 100 },
      { milk_type: 'bufala', tipo: 'USD Tasa BCV', precio: 0, porcentaje: 100 },
    ]);
    await d.getByRole('button', { name: '+ Agregar Nuevo Comprador' }).click();
    await d.getByLabel('Nombre o Razón Social').fill(name);
    await d.getByRole('button', { name: 'Continuar al Pricing' }).click();
    await d.getByText('Ya existe un comprador con ese nombre').waitFor();
    await d.getByRole('button', { name: 'Cancelar' }).click();
    await shot('comparator');
    // The card opened for the edit is still open.
    await card.getByRole('button', { name: '🗑️ Eliminar' }).click();
    await page
      .getByText(`¿Estás seguro de que deseas eliminar a "${name}" de la lista de compradores?`)
      .waitFor();
    await page.getByRole('button', { name: 'Eliminar', exact: true }).click();
    await d.getByText('No hay compradores registrados.').waitFor();
    expect(await must(db.from('buyers').select('id'))).toEqual([]);
    await page.keyboard.press('Escape');
    await d.waitFor({ state: 'detached' });
  });

  it('deletes the sale after asking', async () => {
    await table().getByRole('button', { name: 'Eliminar venta' }).click();
    await page.getByText('¿Eliminar Venta?').waitFor();
    await page.getByRole('button', { name: 'Eliminar', exact: true }).click();
    await page.getByText('Sin ventas registradas').waitFor();
    expect(await stored()).toEqual([]);
  });
});
