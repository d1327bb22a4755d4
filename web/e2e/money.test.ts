// The farm's money in headless Chromium (es-VE, America/Caracas) against a real local cloud: an
// expense in bolívares and its partial payment; an employee, a loan, a payment and its edit; the
// payroll workbook; the profit-and-loss card in two themes.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as XLSX from 'xlsx';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { cloudBinary } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startMoneyHarness, type MoneyHarness } from './money-harness/buildHarness';

describe.skipIf(!cloudBinary())('the farm money screens', () => {
  let harness: MoneyHarness;
  let context: BrowserContext;
  let page: Page;
  let db: SupabaseClient;
  let account: { email: string; password: string };
  let farm = '';
  let profile = '';
  let dir = '';

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) => screenshotAtRest(page, `${artifactsDir()}money-${name}.png`);
  const toast = (text: string) => page.getByText(text, { exact: true }).first().waitFor();
  const dialog = () => page.getByRole('dialog').last();

  async function open(query: string) {
    await page.goto(`${harness.origin}/?${query}`);
    const signedOut = page.getByText('Sin sesión');
    const farmShown = page.getByTestId('active-farm').getByText('La Esperanza');
    await signedOut.or(farmShown).waitFor();
    if (await signedOut.isVisible()) {
      expect(
        await page.evaluate(([e, p]) => window.moneyHarness.signIn(e, p), [account.email, account.password]),
      ).toBeNull();
      await farmShown.waitFor();
    }
  }

  beforeAll(async () => {
    harness = (await startMoneyHarness())!;
    const made = await confirmedAccount(harness.cloud, 'finanzas');
    db = made.client;
    account = made;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    profile = await mkdtemp(join(tmpdir(), 'corralix-chromium-'));
    dir = await mkdtemp(join(tmpdir(), 'corralix-money-'));
    context = await chromium.launchPersistentContext(profile, {
      executablePath: '/usr/bin/chromium',
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
      ],
      headless: true,
      viewport: { width: 1280, height: 900 },
      locale: 'es-VE',
      timezoneId: 'America/Caracas',
      acceptDownloads: true,
    });
    context.setDefaultTimeout(60_000);
    page = await context.newPage();
  });
  afterEach(async (ctx) => {
    if (ctx.task.result?.state === 'fail')
      await page.screenshot({ path: `${artifactsDir()}money-failed-${ctx.task.name.slice(0, 24)}.png` });
  });
  afterAll(async () => {
    await context?.close();
    await harness?.close();
    for (const d of [profile, dir]) if (d) await rm(d, { recursive: true, force: true });
  });

  it('stores 1,000 Bs at p2p 50 as 20 $ and takes a partial payment', async () => {
    await open('view=expenses&rates=40,50,4000');
    await page.getByRole('tab', { name: 'Historial' }).click();
    await page.getByText('Sin gastos registrados').waitFor();
    await page.getByRole('button', { name: 'Nuevo Gasto' }).click();
    const form = page.getByTestId('expense-form');
    await form.getByPlaceholder('Descripción *').fill('Melaza');
    await form.getByLabel('Moneda').selectOption('BS');
    await form.getByPlaceholder('Monto (Bs) *').fill('1000');
    await form.getByLabel('Estado').selectOption('pendiente');
    await form.getByText('≈ $20 p2p').waitFor();
    await form.getByRole('button', { name: 'Guardar' }).click();
    await form.waitFor({ state: 'detached' });
    await page.getByTestId('expense-row').getByText('-$20').waitFor();
    const [stored] = (await must(db.from('expenses').select('*').eq('hacienda_id', farm))) as Record<
      string,
      unknown
    >[];
    expect(stored).toMatchObject({
      currency: 'BS',
      amount_original: 1000,
      amount_usd_p2p: 20,
      tasa_p2p_at_save: 50,
    });

    await page.getByRole('tab', { name: /Por Pagar/ }).click();
    const card = page.getByTestId('pending-expense');
    await card.getByRole('button', { name: 'Abono Parcial' }).click();
    await card.getByPlaceholder('Monto (Bs)').fill('400');
    await card.getByRole('button', { name: 'Abonar' }).click();
    await card.getByText('Abonado: Bs 400').waitFor();
    await card.getByText('$12', { exact: true }).waitFor();
    expect(
      await must(db.from('expenses').select('payment_status, amount_paid, amount_paid_usd_p2p')),
    ).toEqual([{ payment_status: 'parcial', amount_paid: 400, amount_paid_usd_p2p: 8 }]);
    await page.getByRole('tab', { name: 'Resumen' }).click();
    await page.getByText('Pendiente por Pagar').waitFor();
    await shot('expenses');
  });

  it('keeps an employee, a loan, a payment and its edit, with the loan balance following', async () => {
    await open('view=personnel');
    await page.getByText('No hay empleados registrados').waitFor();
    await page.getByRole('button', { name: '➕ Nuevo Empleado' }).click();
    await dialog().getByRole('button', { name: 'Crear Empleado' }).click();
    await toast('Nombre y cargo son obligatorios');
    await dialog().getByLabel('Nombre Completo *').fill('Pedro Pérez');
    await dialog().getByLabel('Cargo *').fill('Ordeñador');
    await dialog().getByLabel('Salario Quincenal (COP) *').fill('1000000');
    await dialog().getByRole('button', { name: 'Crear Empleado' }).click();
    await toast('Empleado guardado');
    const row = page.getByTestId('employee-row');
    await row.getByText('Pedro Pérez').waitFor();

    await row.getByRole('button', { name: 'Agregar préstamo' }).click();
    await dialog().getByLabel('Monto (COP)').fill('500000');
    await dialog().getByRole('button', { name: 'Guardar Préstamo' }).click();
    await toast('Préstamo registrado');

    await page.getByTestId('employee-row').getByRole('button', { name: 'Procesar pago' }).click();
    await dialog().getByLabel('Días no trabajados', { exact: true }).fill('2');
    await dialog().getByLabel('Abono a préstamo').fill('200000');
    await dialog().getByTestId('payment-total').getByText('$666.667 COP').waitFor();
    await screenshotAtRest(page, `${artifactsDir()}money-payment.png`);
    await dialog().getByRole('button', { name: '💰 Confirmar Pago' }).click();
    await toast('Pago procesado correctamente');
    const balance = async () =>
      ((await must(db.from('loans').select('monto_pendiente'))) as { monto_pendiente: number }[])[0]
        .monto_pendiente;
    expect(await balance()).toBe(300000);

    await page.getByTestId('employee-row').getByRole('button', { name: 'Editar pago' }).click();
    // The debt as it stood before this payment, and the loan at that balance with what it repays.
    await dialog().getByTestId('debt-before').getByText('$500.000').waitFor();
    await dialog().getByTestId('loan-before').getByText('abona $200.000').waitFor();
    await dialog().getByTestId('payment-repays').getByText('$200.000').waitFor();
    await screenshotAtRest(page, `${artifactsDir()}money-payment-edit.png`);
    // The edit may repay up to the whole loan again: what it repaid before goes back first.
    await dialog().getByRole('button', { name: 'Máx' }).click();
    await expect.poll(() => dialog().getByLabel('Abono a préstamo').inputValue()).toBe('500000');
    await dialog().getByLabel('Abono a préstamo').fill('100000');
    await dialog().getByRole('button', { name: '💾 Actualizar Pago' }).click();
    await dialog().waitFor({ state: 'detached' });
    await expect.poll(balance).toBe(400000);
    expect(await must(db.from('payroll_payments').select('abono_prestamo, total_neto_cop'))).toEqual([
      { abono_prestamo: 100000, total_neto_cop: 766667 },
    ]);
    await page.getByRole('tab', { name: 'Préstamos' }).click();
    await page.getByTestId('loan-row').getByText('20%').waitFor();
    await shot('personnel');
  });

  it('writes the payroll workbook with its two sheets, headers and widths', async () => {
    await page.getByRole('tab', { name: 'Reporte' }).click();
    const d = page.getByRole('dialog', { name: /INFORME DE NOMINA/ });
    await d.waitFor();
    await d.getByRole('button', { name: 'Excel', exact: true }).click();
    const [file] = await Promise.all([
      page.waitForEvent('download'),
      d.getByRole('button', { name: /^Descargar/ }).click(),
    ]);
    expect(file.suggestedFilename()).toMatch(
      /^nomina_\d{4}-\d{2}-\d{2}_\d{4}-\d{2}-\d{2}_\d{4}-\d{2}-\d{2}\.xlsx$/,
    );
    const path = join(dir, file.suggestedFilename());
    await file.saveAs(path);
    const book = XLSX.read(await readFile(path), { cellStyles: true });
    expect(book.SheetNames).toEqual(['Resumen', 'Pagos']);
    const resumen = XLSX.utils.sheet_to_json<unknown[]>(book.Sheets.Resumen, { header: 1, blankrows: true });
    expect(resumen[0]).toEqual(['INFORME DE NOMINA']);
    expect(resumen[1]).toEqual(['La Esperanza']);
    expect(String(resumen[2][0])).toMatch(/^Periodo: \d+ \w{3} \d{4} — \d+ \w{3} \d{4}$/);
    expect(resumen.slice(5)).toEqual([
      ['RESUMEN'],
      ['Total Empleados', 1],
      ['Total COP', 766667],
      ['Total USD', 0],
      ['Deducciones', 233333],
    ]);
    expect(book.Sheets.Resumen['!cols']?.map((c) => c.wch)).toEqual([24, 20]);
    const pagos = XLSX.utils.sheet_to_json<unknown[]>(book.Sheets.Pagos, { header: 1 });
    expect(pagos[0]).toEqual([
      '#',
      'Empleado',
      'Documento',
      'Cargo',
      'Salario Base COP',
      'USD Efectivo',
      'Días No Trabajados',
      'Descuento Días',
      'Abono Préstamo',
      'Neto COP',
      'Neto USD',
      'Notas',
    ]);
    expect(pagos[1]).toEqual([
      1,
      'Pedro Pérez',
      '',
      'Ordeñador',
      1000000,
      0,
      2,
      133333,
      100000,
      766667,
      0,
      '',
    ]);
    expect(book.Sheets.Pagos['!cols']?.map((c) => c.wch)).toEqual([
      4, 22, 14, 16, 16, 14, 18, 16, 16, 14, 14, 20,
    ]);
  });

  it('sets the sales against the expenses on the profit-and-loss card, in both looks', async () => {
    await must(db.from('expenses').delete().eq('hacienda_id', farm));
    const today = new Date().toLocaleDateString('en-CA', { timeZone: 'America/Caracas' });
    await must(
      db.from('expenses').insert([
        {
          hacienda_id: farm,
          date: today,
          category: 'alimentacion',
          description: 'Sal',
          currency: 'USD_P2P',
          amount_original: 15,
          amount_usd_p2p: 15,
        },
        {
          hacienda_id: farm,
          date: today,
          category: 'nomina',
          description: 'Quincena',
          currency: 'USD_P2P',
          amount_original: 10,
          amount_usd_p2p: 10,
        },
      ]),
    );
    const [y, m, d] = today.split('-');
    const sales = JSON.stringify([
      { litros: 100, precio_usd: 0.5, tasa_p2p: 40, fecha_cierre: `${d}/${m}/${y}` },
      { litros: 100, precio_usd: 0.5, fecha_inicio: today },
    ]);
    const query = `view=pnl&rates=40,50,4000&sales=${encodeURIComponent(sales)}`;
    await open(query);
    const card = page.getByTestId('pnl-card');
    await card.getByText('$100', { exact: true }).waitFor();
    for (const text of [
      'Bs P2P: 4.500',
      '-$25',
      'Bs P2P: 3.250',
      'Costo/litro: $0,125 USD',
      'Tasa P2P: 50.00 Bs/$',
    ])
      await card.getByText(text, { exact: true }).first().waitFor();
    await card.getByText('≈ 50 litros de leche').waitFor();
    await card.getByTestId('triage-line').first().getByText('$15 · 60%').waitFor();
    await shot('pnl');
    // Without rates the bolívar figures say which rate they lack instead of using 0.
    await open(`view=pnl&rates=0,0,0&sales=${encodeURIComponent(sales)}`);
    await card.getByText('Bs P2P: — sin tasa BCV').first().waitFor();
    expect(await card.getByTestId('missing-rate').count()).toBe(2);
    await shot('pnl-no-rates');
    await open(`${query}&theme=nothing`);
    await page.getByText('Estado de Resultados').waitFor();
    await page.getByText('= 50 litros').waitFor();
    await shot('pnl-nothing');
  });

  it('refuses a loan repayment above the balance in the payment dialog: nothing sent, nothing stored, the figure kept', async () => {
    const [{ id: worker }] = (await must(
      db
        .from('personnel')
        .insert({ hacienda_id: farm, nombre: 'Rosa Díaz', cargo: 'Quesera', salario_cop: 1_000_000 })
        .select('id'),
    )) as { id: string }[];
    const [{ id: loan }] = (await must(
      db
        .from('loans')
        .insert({ hacienda_id: farm, personnel_id: worker, monto_original: 100_000, descripcion: 'Moto' })
        .select('id'),
    )) as { id: string }[];
    const sent: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/rpc/process_payroll_payment')) sent.push(r.url());
    });
    await open('view=personnel');
    const row = page.getByTestId('employee-row').filter({ hasText: 'Rosa Díaz' });
    await row.getByRole('button', { name: 'Procesar pago' }).click();
    const field = dialog().getByLabel('Abono a préstamo');
    await field.fill('150000');
    const refusal = dialog().getByRole('alert');
    await refusal
      .getByText('El abono a préstamo ($150.000) supera la deuda pendiente del empleado ($100.000).')
      .waitFor();
    await dialog().getByRole('button', { name: '💰 Confirmar Pago' }).click();
    await screenshotAtRest(page, `${artifactsDir()}money-payment-refused.png`);
    expect(await field.inputValue()).toBe('150000');
    expect(sent).toEqual([]);
    expect(await must(db.from('payroll_payments').select('id').eq('personnel_id', worker))).toEqual([]);
    expect(await must(db.from('loan_payments').select('id').eq('loan_id', loan))).toEqual([]);
    expect(await must(db.from('loans').select('monto_pendiente').eq('id', loan))).toEqual([
      { monto_pendiente: 100_000 },
    ]);

    // Exactly the balance goes through and repays the loan in full.
    await field.fill('100000');
    await refusal.waitFor({ state: 'detached' });
    await dialog().getByRole('button', { name: '💰 Confirmar Pago' }).click();
    await toast('Pago procesado correctamente');
    expect(await must(db.from('loans').select('monto_pendiente').eq('id', loan))).toEqual([
      { monto_pendiente: 0 },
    ]);
  });
});
