import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startBirthsHarness, type BirthsHarness } from './births-harness/buildHarness';

// A farmer in Caracas looks through the births register one evening and deletes two births, one
// of which someone else deleted first. At 21:30 there the UTC date is already the next day.
process.env.TZ = 'America/Caracas';

describe.skipIf(!cloudBinary())('the births register', () => {
  let harness: BirthsHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  const ids = { farm: '', cow: '', heifer: '', calf: '', buffalo: '', stillborn: '' };

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const save = async (fields: Record<string, unknown>) =>
    (await must(
      db.rpc('managed_save_birth', {
        p_sex: 'hembra',
        p_animal_type: 'vacuno',
        p_hacienda_id: ids.farm,
        ...fields,
      }),
    )) as { birth_id: string; child_animal_id: string };
  const row = (code: string): Locator => page.locator('tr', { has: page.getByText(code, { exact: true }) });
  const cells = async (code: string) =>
    (await row(code).locator('td').allInnerTexts()).map((t) =>
      t
        .split('\n')
        .map((line) => line.trim())
        .join('\n'),
    );
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}births-${name}.png`, fullPage: true });
  const choose = (label: string, value: string) =>
    page.getByLabel(label, { exact: true }).selectOption(value);

  beforeAll(async () => {
    harness = (await startBirthsHarness())!;
    const account = await confirmedAccount(harness.cloud, 'partos');
    db = account.client;
    ids.farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    await must(db.rpc('conf_set_today', { p_today: '2024-03-15' }));
    const created = (await must(
      db.rpc('bulk_create_animals', { p_rows: [{ code: 'V-1', sex: 'hembra' }], p_hacienda_id: ids.farm }),
    )) as { created: { id: string }[] };
    ids.cow = created.created[0].id;
    ids.calf = (
      await save({
        p_date: '2024-01-10',
        p_child_code: 'Ternera 1',
        p_mother_animal_id: ids.cow,
        p_weight: 30,
      })
    ).child_animal_id;
    ids.buffalo = (
      await save({
        p_date: '2024-03-15',
        p_sex: 'macho',
        p_animal_type: 'bufalo',
        p_condition: 'Enfermo',
        p_observation: 'Nació de noche, revisar ombligo',
        p_photo_path: 'fotos/bufalo.jpg',
        p_father_reference: 'Toro prestado',
      })
    ).birth_id;
    ids.stillborn = (
      await save({
        p_date: '2023-06-01',
        p_child_code: 'Sin vida',
        p_condition: 'Muerto',
        p_birth_date_confidence: 'estimated',
      })
    ).birth_id;

    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    // 21:30 in Caracas on 15 March 2024.
    await page.clock.setFixedTime(new Date('2024-03-16T01:30:00Z'));
    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.birthsHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('active-farm').getByText('La Esperanza').waitFor();
    await page.getByRole('tab', { name: 'Nacimientos', exact: true }).click();
    await page.getByText('Registro de nacimientos en Genealogía').waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('shows each birth with its age on the local date, its expected weaning and its links', async () => {
    await row('Nacimiento_20240315').waitFor();
    await shot('register');
    expect(await page.evaluate(() => new Date().getDate())).toBe(15);
    expect(await cells('Ternera 1')).toEqual([
      '10/01/2024',
      'Ternera 1\nVERIFICADO',
      'vacuno',
      'hembra',
      'M: V-1\nP:',
      '2m 5d',
      '07/08/2024\nPendiente',
      '30 kg',
      'Sano',
      '',
      '🗑',
    ]);
    const buffalo = await cells('Nacimiento_20240315');
    expect(buffalo.slice(2, 10)).toEqual([
      'bufalo',
      'macho',
      'M:\nP: Toro prestado',
      '0m 0d',
      '11/10/2024\nPendiente',
      '-',
      'Enfermo',
      '📸 Nació de noche, revisar ombligo',
    ]);
    expect(await cells('Sin vida')).toContain('No confiable');
    expect(await cells('Sin vida')).toContain('28/12/2023\nNo aplica · legacy');
    // Newest first.
    expect(await page.locator('tbody tr td:first-child').allInnerTexts()).toEqual([
      '15/03/2024',
      '10/01/2024',
      '01/06/2023',
    ]);
    // The father was only typed: plain text; the mother is a link to her record.
    expect(await row('Ternera 1').getByRole('button', { name: 'V-1' }).count()).toBe(1);
    expect(await row('Nacimiento_20240315').getByRole('button', { name: 'Toro prestado' }).count()).toBe(0);
  });

  it('opens the calf record from its code', async () => {
    await row('Ternera 1').getByRole('button', { name: 'Ternera 1' }).click();
    await page.getByTestId('animal-ficha').waitFor();
    await page.getByRole('button', { name: 'Cerrar ficha' }).click();
    await page.getByTestId('animal-ficha').waitFor({ state: 'detached' });
  });

  it('filters by species, sex and condition', async () => {
    const codes = () => page.locator('tbody tr td:nth-child(2) > :first-child').allInnerTexts();
    await choose('Especie', 'Bufalo');
    await expect.poll(codes).toEqual(['Nacimiento_20240315']);
    await choose('Especie', 'Vacuno');
    await expect.poll(codes).toEqual(['Ternera 1', 'Sin vida']);
    await choose('Sexo', 'Hembra');
    await choose('Condición', 'Muerto');
    await expect.poll(codes).toEqual(['Sin vida']);
    await choose('Especie', 'Bufalo');
    await page.getByText('No se encontraron nacimientos con los filtros seleccionados.').waitFor();
    await shot('empty');
    for (const label of ['Especie', 'Sexo', 'Condición']) await choose(label, 'Todos');
    await expect.poll(codes).toHaveLength(3);
  });

  it('deletes a birth after the confirmation, with its calf movement', async () => {
    await row('Nacimiento_20240315').getByTitle('Eliminar').click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('¿Eliminar este nacimiento? Esta acción no se puede deshacer.').waitFor();
    await shot('confirm');
    await dialog.getByRole('button', { name: 'Eliminar' }).click();
    await row('Nacimiento_20240315').waitFor({ state: 'detached' });
    expect(await must(db.from('births').select('deleted_at').eq('id', ids.buffalo).single())).not.toEqual({
      deleted_at: null,
    });
    expect(
      await must(db.from('inventory_movements').select('observation').eq('hacienda_id', ids.farm)),
    ).toEqual([{ observation: 'Nacimiento — Ternera 1' }]);
  });

  it('says so when the birth was already gone, and lets the user try again', async () => {
    await must(db.rpc('delete_animal_cascade', { p_birth_id: ids.stillborn }));
    const button = row('Sin vida').getByTitle('Eliminar');
    await button.click();
    await page.getByRole('dialog').getByRole('button', { name: 'Eliminar' }).click();
    await page
      .getByText('Error al eliminar animal: Nacimiento no encontrado. Recarga la lista e inténtalo de nuevo.')
      .waitFor();
    await expect.poll(() => button.isEnabled()).toBe(true);
    await shot('delete-failed');
  });
});
