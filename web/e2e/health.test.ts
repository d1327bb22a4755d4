import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startHealthHarness, type HealthHarness } from './health-harness/buildHarness';

// One farmer's morning on the health screen, the clock pinned to 5 March 2025, 10:00 local time:
// each step starts where the last one left.
describe.skipIf(!cloudBinary())('the health screen in Chromium', () => {
  let harness: HealthHarness;
  let browser: Browser;
  let page: Page;
  let client: SupabaseClient;
  let farm = '';
  const shots = artifactsDir();

  const rowsOf = async (table: string) => {
    const { data, error } = await client.from(table).select('*').eq('hacienda_id', farm);
    if (error) throw new Error(error.message);
    return data as Record<string, unknown>[];
  };
  const quantityOf = async (id: string) => {
    const { data } = await client.from('supplies').select('quantity').eq('id', id).single();
    return Number(data?.quantity);
  };

  beforeAll(async () => {
    harness = (await startHealthHarness())!;
    const account = await confirmedAccount(harness.cloud, 'sanidad');
    client = account.client;
    const made = await client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' });
    farm = made.data as string;
    await client.from('lotes').insert({ hacienda_id: farm, nombre: 'Mautas' });
    await client.from('animals').insert({ hacienda_id: farm, code: 'RP-7' });
    await client.from('treatments').insert({
      hacienda_id: farm,
      fecha_aplicacion: '2025-01-03',
      fecha_proxima: '2025-03-04',
      cantidad: 12,
      lote: 'Mautas',
      tipo: 'Desparacitante',
      medicamento: 'Ivermectina 3.15',
      dias_reaplicacion: 60,
    });
    browser = await launchBrowser();
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: harness.origin });
    page = await browser.context.newPage();
    await page.clock.setFixedTime(new Date(2025, 2, 5, 10, 0));
    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.healthHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByRole('heading', { name: 'Sanidad' }).waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('an overdue entry marked applied and scheduled again gives a second entry', async () => {
    await page.getByTestId('plan-row').first().waitFor();
    expect(await page.getByTestId('stat-overdue').textContent()).toBe('1');
    await screenshotAtRest(page, join(shots, 'health-plan.png'));
    await page.getByRole('checkbox', { name: 'Marcar como aplicado' }).click();
    await page.getByRole('button', { name: 'Sí, agendar' }).click();
    const form = page.getByRole('dialog', { name: 'Editar Tratamiento' });
    expect(await form.getByLabel('Fecha de Aplicación').inputValue()).toBe('2025-03-05');
    expect(await form.getByLabel('Medicamento').inputValue()).toBe('Ivermectina 3.15');
    await screenshotAtRest(page, join(shots, 'health-plan-next.png'));
    await form.getByRole('button', { name: 'Guardar' }).click();
    await expect.poll(() => page.getByTestId('plan-row').count()).toBe(2);
    const rows = await rowsOf('treatments');
    expect(rows.map((r) => [r.fecha_aplicacion, r.fecha_proxima, r.validacion]).sort()).toEqual([
      ['2025-01-03', '2025-03-04', true],
      ['2025-03-05', '2025-05-04', false],
    ]);
  });

  it('a double click on "Guardar" saves once; a blank product is refused first', async () => {
    await page.getByRole('button', { name: 'Nuevo tratamiento' }).click();
    const form = page.getByRole('dialog', { name: 'Nuevo Tratamiento' });
    await form.getByLabel('Medicamento').fill('   ');
    await form.getByRole('button', { name: 'Guardar' }).click();
    await form.getByText('El medicamento es obligatorio').waitFor();
    await form.getByLabel('Medicamento').fill('Aftosa');
    await form.getByLabel('Cantidad (Animales)').fill('30');
    await form.getByRole('button', { name: 'Vacuna' }).click();
    await form.getByRole('button', { name: 'Guardar' }).dblclick();
    await page.getByText('Tratamiento guardado').first().waitFor();
    await expect.poll(() => page.getByTestId('plan-row').count()).toBe(3);
    expect((await rowsOf('treatments')).filter((r) => r.medicamento === 'Aftosa')).toHaveLength(1);
  });

  it('a 5-day treatment every 8 hours shows 15 doses', async () => {
    await page.getByRole('tab', { name: 'Tratamientos Activos' }).click();
    await page.getByText('No hay tratamientos activos').waitFor();
    await page.getByRole('button', { name: 'Nuevo Tratamiento' }).click();
    const form = page.getByRole('dialog', { name: 'Nuevo Tratamiento Activo' });
    await form.getByLabel('ID del Animal').fill('RP-7');
    await form.getByLabel('Diagnóstico / Sospecha').fill('Mastitis');
    await form.getByLabel('Frecuencia').selectOption('Cada 8 horas');
    await form.getByLabel('Fecha de Inicio').fill('');
    await form.getByRole('button', { name: 'Guardar' }).click();
    await page.getByText('Por favor ingresa la fecha de inicio').waitFor();
    await form.getByLabel('Fecha de Inicio').fill('2025-03-05');
    await screenshotAtRest(page, join(shots, 'health-treatment-form.png'));
    await form.getByRole('button', { name: 'Guardar' }).dblclick();
    await page.getByTestId('card-progress').getByText('0/15 dosis').waitFor();
    expect(await rowsOf('active_treatments')).toHaveLength(1);
    // 08:00 has passed at 10:00: late, but the card's next dose is today, so no "Atrasado" tag.
    expect(await page.getByTestId('count-hoy').textContent()).toBe('1');
    expect(await page.getByTestId('count-atrasados').textContent()).toBe('1');
    expect(await page.getByTestId('treatment-card').getByText('Atrasado').count()).toBe(0);
    await screenshotAtRest(page, join(shots, 'health-board.png'));
  });

  it('with "Bodega" on, ticking a dose takes one unit out; unticking gives none back', async () => {
    const { data } = await client
      .from('supplies')
      .insert({ hacienda_id: farm, name: 'Fosfosel', quantity: 10 })
      .select('id')
      .single();
    const supply = (data as { id: string }).id;
    await page.getByRole('button', { name: 'Bodega' }).click();
    await page
      .getByText('Sync Bodega activado — al aplicar medicamentos se descontará del inventario')
      .waitFor();
    await page.getByRole('button', { name: 'Ver detalle' }).click();
    const detail = page.getByRole('dialog', { name: '#RP-7' });
    await expect.poll(() => detail.getByTestId('dose-row').count()).toBe(15);
    await detail.getByPlaceholder('Nota...').first().fill('sin fiebre');
    await detail.getByRole('button', { name: 'Marcar aplicación' }).first().click();
    await detail.getByTestId('detail-progress').getByText('1/15 dosis aplicadas').waitFor();
    expect(await quantityOf(supply)).toBe(9);
    const { data: moves } = await client
      .from('supply_movements')
      .select('type, quantity, reason')
      .eq('supply_id', supply);
    expect(moves).toEqual([{ type: 'OUT', quantity: 1, reason: 'Tratamiento: Mastitis — Animal #RP-7' }]);
    await detail.getByText('"sin fiebre"').waitFor();
    await screenshotAtRest(page, join(shots, 'health-detail.png'));
    await detail.getByRole('button', { name: 'Desmarcar aplicación' }).click();
    await detail.getByTestId('detail-progress').getByText('0/15 dosis aplicadas').waitFor();
    expect(await quantityOf(supply)).toBe(9);
  });

  it('"Compartir" without a share sheet copies the exact text', async () => {
    const detail = page.getByRole('dialog', { name: '#RP-7' });
    expect(await page.evaluate(() => typeof navigator.share)).toBe('undefined');
    await detail.getByRole('button', { name: 'Compartir' }).click();
    await expect
      .poll(() => page.evaluate(() => navigator.clipboard.readText()))
      .toBe(
        [
          '🩺 TRATAMIENTO ACTIVO',
          'Animal: #RP-7 (Vacuno)',
          'Lote: Mautas',
          'Diagnóstico: Mastitis',
          '',
          '📋 Medicamentos:',
          '• Fosfosel - 1 ml por cada 50 kg, cada 8 horas',
          '',
          '⏰ Duración: 5 días (05/03 - 10/03)',
        ].join('\n'),
      );
  });

  it('the protocol saves as PDF', async () => {
    await page.getByRole('dialog', { name: '#RP-7' }).getByRole('button', { name: 'Exportar' }).click();
    await page.getByText('PROTOCOLO DE TRATAMIENTO').first().waitFor();
    await screenshotAtRest(page, join(shots, 'health-protocol.png'));
    const [file] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Descargar PDF' }).click(),
    ]);
    expect(file.suggestedFilename()).toBe('protocolo_RP-7_2025-03-05.pdf');
    const path = join(shots, file.suggestedFilename());
    await file.saveAs(path);
    expect((await readFile(path)).subarray(0, 5).toString()).toBe('%PDF-');
    await page.getByText('Archivo guardado exitosamente').waitFor();
  });
});
