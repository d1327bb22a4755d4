// The reproduction screen's bulk pregnancy entry and report in headless Chromium against the local
// cloud: a notebook of four lines saved through the gateway, then the report of the cycles.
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
import { startScreenHarness, type ScreenHarness } from './screen-harness/buildHarness';

describe.skipIf(!cloudBinary())('bulk pregnancies and the reproduction report', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let farm = '';
  const shots = artifactsDir();
  const rpcCalls: string[] = [];
  const joinReads: string[] = [];

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };

  beforeAll(async () => {
    harness = (await startScreenHarness())!;
    const account = await confirmedAccount(harness.cloud, 'carga-prenez');
    db = account.client;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    const cow = async (code: string) =>
      (
        (await must(
          db
            .from('animals')
            .insert({
              user_id: account.userId,
              hacienda_id: farm,
              code,
              sex: 'hembra',
              animal_type: 'bufalo',
            })
            .select('id')
            .single(),
        )) as { id: string }
      ).id;
    const withCycle = await cow('B-100');
    await cow('B-200');
    // An older record of N-1, deleted: the new N-1 must not be taken for it.
    const old = await cow('N-1');
    await must(db.from('animals').update({ deleted_at: new Date().toISOString() }).eq('id', old));
    await must(
      db.rpc('genealogy_register_birth', {
        p_child_code: 'C-1',
        p_date: new Date(Date.now() - 120 * 86_400_000).toISOString().slice(0, 10),
        p_sex: 'hembra',
        p_animal_type: 'bufalo',
        p_mother_animal_id: withCycle,
        p_hacienda_id: farm,
      }),
    );
    await must(db.rpc('reproduction_backfill_all', {}));
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    page.on('request', (request) => {
      const url = request.url();
      if (url.includes('/rest/v1/rpc/')) rpcCalls.push(url.split('/rpc/')[1].split('?')[0]);
      if (/\/rest\/v1\/(animals|active_treatments|reproduction_cycles)\?/.test(url) && url.includes('=in.'))
        joinReads.push(url.split('/rest/v1/')[1].split('?')[0]);
    });
    await page.goto(`${harness.origin}/?module=reproduction`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.screenHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('cycle-card').first().waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('a pasted notebook creates the two unknown females once and records every row', async () => {
    await page.getByRole('button', { name: 'Cargar preñeces' }).first().click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Pegar lista' }).click();
    await dialog.getByLabel('Lista pegada').fill('B-100 2M\nB-200 6.5M\nN-1 3M\nN-2 VN');
    await dialog.getByRole('button', { name: 'Cargar 4 filas' }).click();
    await expect.poll(() => dialog.getByTestId('bulk-row').count()).toBe(4);
    await screenshotAtRest(page, join(shots, 'bulk-pregnancy-rows.png'));
    rpcCalls.length = 0;
    await dialog.getByRole('button', { name: 'Registrar preñeces' }).click();
    await dialog.getByText('Carga completada').waitFor();
    await screenshotAtRest(page, join(shots, 'bulk-pregnancy-results.png'));
    expect(await dialog.getByTestId('bulk-tile').allTextContents()).toEqual([
      'Preñeces3',
      'Fichas nuevas2',
      'Reutilizadas2',
      'Vacías1',
    ]);
    expect(await dialog.getByTestId('bulk-result').allTextContents()).toEqual([
      'B-100Preñada en su ciclo',
      'B-200Preñez registrada',
      'N-1Ficha creada + preñez',
      'N-2Ficha creada · vacía',
    ]);
    expect(rpcCalls.filter((name) => name === 'bulk_create_animals')).toHaveLength(1);

    const animals = (await must(
      db.from('animals').select('id, code, deleted_at').eq('hacienda_id', farm).in('code', ['N-1', 'N-2']),
    )) as { id: string; code: string; deleted_at: string | null }[];
    const live = new Map(animals.filter((a) => !a.deleted_at).map((a) => [a.code, a.id]));
    const movements = (await must(
      db.from('inventory_movements').select('action, quantity, observation, lote').eq('hacienda_id', farm),
    )) as Record<string, unknown>[];
    // The calving of the set-up wrote its own movement; the run adds one "Entrada".
    expect(movements.filter((m) => m.action === 'Entrada')).toEqual([
      { action: 'Entrada', quantity: 2, observation: 'Carga de preñez — 2 hembras', lote: 'General' },
    ]);
    const palpations = (await must(
      db
        .from('palpation_records')
        .select('animal_id, result, gestation_months, cycle_id, pregnancy_id')
        .eq('hacienda_id', farm),
    )) as Record<string, unknown>[];
    expect(palpations).toHaveLength(4);
    // The pregnancy and the palpation of N-1 belong to the new record, never to the deleted one.
    const pregnancies = (await must(
      db.from('pregnancy_records').select('id, mother_animal_id').eq('hacienda_id', farm),
    )) as { id: string; mother_animal_id: string }[];
    expect(pregnancies.map((p) => p.mother_animal_id)).toContain(live.get('N-1'));
    expect(palpations.filter((p) => p.animal_id === live.get('N-2')).map((p) => p.result)).toEqual(['vacia']);
    const events = (await must(
      db
        .from('reproduction_events')
        .select('event_type, pregnancy_check_result, linked_service_event_id, id'),
    )) as Record<string, unknown>[];
    const service = events.find((e) => e.event_type === 'service');
    const check = events.find((e) => e.event_type === 'pregnancy_check');
    expect(check).toMatchObject({ pregnancy_check_result: 'positive', linked_service_event_id: service?.id });
    await dialog.getByRole('button', { name: 'Listo' }).click();
  });

  it('the report loads each ticked join in one request and saves its CSV', async () => {
    await page.getByRole('button', { name: 'Exportar' }).click();
    const dialog = page.getByRole('dialog', { name: /INFORME REPRODUCTIVO/ });
    await expect
      .poll(() => dialog.getByTestId('reproduction-report-count').textContent())
      .toMatch(/^1 de 1 filtradas/);
    joinReads.length = 0;
    await dialog.getByLabel('Lote + estado vital de la madre (+1 query)').check();
    await dialog.getByText('Lote Madre').first().waitFor();
    await expect.poll(() => [...joinReads]).toEqual(['animals']);
    // A second box reloads every ticked join, each in one request.
    joinReads.length = 0;
    await dialog.getByLabel('Tratamientos activos de la madre (+1 query)').check();
    await expect.poll(() => [...joinReads].sort()).toEqual(['active_treatments', 'animals']);
    await dialog.getByRole('button', { name: 'CSV', exact: true }).click();
    await screenshotAtRest(page, join(shots, 'reproduction-report.png'));
    const [file] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Descargar CSV' }).click(),
    ]);
    expect(file.suggestedFilename()).toMatch(/^reproduccion_\d{4}-\d{2}-\d{2}\.csv$/);
    const path = join(shots, file.suggestedFilename());
    await file.saveAs(path);
    const lines = (await readFile(path, 'utf8')).replace(/^\uFEFF/, '').split('\r\n');
    expect(lines[0]).toBe(
      '#,Madre,Esp.,Ciclo,Preñez,Parto,D.Ab.,Servicio,Servicios,Repetidora,Parto est.,Accion,Lote Madre,Est. Vital,Trat. Activos',
    );
    expect(lines[1]).toMatch(/^1,B-100,Buf,Prenada,Confirmada,/);
    expect(lines[1]).toMatch(/,—,activo,—$/);
  });
});
