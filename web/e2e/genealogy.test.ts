// The genealogy screen in headless Chromium against the local cloud, the page's clock fixed on
// 7 March 2025 at 10:00: births one by one and in bulk, the queue of parent references, a
// three-generation tree and a death. Each step starts where the last one left.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startScreenHarness, type ScreenHarness } from './screen-harness/buildHarness';

const NOW = new Date(2025, 2, 7, 10, 0);

describe.skipIf(!cloudBinary())('the genealogy screen', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let farm = '';
  let account: { email: string; password: string };

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}genealogy-${name}.png`, fullPage: true });
  const dialog = () => page.getByRole('dialog').last();
  const toast = (text: string) => page.getByText(text, { exact: true }).first().waitFor();
  const counter = (label: string) =>
    dialog().getByTestId(`counter-${label}`).locator('p').first().innerText();

  async function openScreen(target: Page, module: string) {
    await target.clock.setFixedTime(NOW);
    await target.goto(`${harness.origin}/?module=${module}`);
    // A second tab finds the session the first one stored.
    const farmShown = target.getByTestId('active-farm').getByText('La Esperanza');
    await farmShown.or(target.getByText('Sin sesión')).first().waitFor();
    if (!(await farmShown.isVisible())) {
      expect(
        await target.evaluate(
          ([e, p]) => window.screenHarness.signIn(e, p),
          [account.email, account.password],
        ),
      ).toBeNull();
    }
    await farmShown.waitFor();
  }

  async function inventoryTotal(): Promise<number> {
    const other = await browser.context.newPage();
    try {
      await openScreen(other, 'inventory');
      const text = await other.locator('[data-testid="stock-card"][title="Total"]').innerText();
      return Number(text.match(/-?\d+/g)!.pop());
    } finally {
      await other.close();
    }
  }

  async function searchAndOpen(term: string, code: string) {
    await page.getByLabel('Buscar animal').fill(term);
    const hit = page.getByRole('option').filter({ hasText: code }).first();
    await hit.waitFor();
    await hit.click();
    await page.getByTestId('pedigree-root').getByText(code, { exact: true }).waitFor();
  }

  beforeAll(async () => {
    // The farm's today in the database is the page's: 7 March 2025.
    harness = (await startScreenHarness('births-fixtures'))!;
    const made = await confirmedAccount(harness.cloud, 'genealogia');
    account = made;
    db = made.client;
    farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    await must(db.rpc('conf_set_today', { p_today: '2025-03-07' }));
    // Three generations around Ternera X, two cows answering to one chip, and their entry.
    const ids: Record<string, string> = {};
    const id = (code: string) => (ids[code] ??= crypto.randomUUID());
    const animal = (code: string, sex: string, mother?: string, father?: string, birth_date?: string) => ({
      id: id(code),
      code,
      sex,
      mother_animal_id: mother ? id(mother) : null,
      father_animal_id: father ? id(father) : null,
      birth_date: birth_date ?? null,
    });
    await must(
      db.rpc('bulk_create_animals', {
        p_rows: [
          animal('Abuelo P', 'macho'),
          animal('Abuela P', 'hembra'),
          animal('Abuelo M', 'macho'),
          animal('Abuela M', 'hembra'),
          animal('Toro Padre', 'macho', 'Abuela P', 'Abuelo P', '2019-04-02'),
          animal('Vaca Madre', 'hembra', 'Abuela M', 'Abuelo M', '2018-09-15'),
          animal('Ternera X', 'hembra', 'Vaca Madre', 'Toro Padre', '2023-01-20'),
          { code: 'Vaca A', sex: 'hembra', chip_code: 'M-9' },
          { code: 'Vaca B', sex: 'hembra', practical_code: 'm-9' },
        ],
        p_hacienda_id: farm,
        p_register_entry: true,
        p_entry: { lote: 'General', observation: 'Hato inicial' },
      }),
    );
    // Two references the database cannot link: a mother two cows answer to, and an outside bull.
    await must(
      db.rpc('managed_save_birth', {
        p_date: '2024-11-02',
        p_sex: 'macho',
        p_animal_type: 'vacuno',
        p_mother_reference: 'M-9',
        p_father_reference: 'Pajuela 44',
        p_hacienda_id: farm,
      }),
    );
    browser = await launchBrowser({ width: 1400, height: 900 });
    page = await browser.context.newPage();
    await openScreen(page, 'genealogy');
    await page.getByText('Busca un animal').waitFor();
  });
  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await shot(`failed-${context.task.name.slice(0, 24)}`);
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('registers a calf of a new mother and shows its tree', async () => {
    await page.getByText('2 referencias pendientes — resolver').waitFor();
    await page.getByRole('button', { name: 'Nuevo' }).click();
    const d = dialog();
    await d.getByRole('heading', { name: 'Registrar Nacimiento' }).waitFor();
    expect(await d.getByLabel('Fecha').inputValue()).toBe('2025-03-07');
    const mother = d.getByLabel('Madre');
    await mother.fill('Vaca Nueva');
    // A typed mother neither chosen nor marked new is refused.
    await d.getByRole('button', { name: 'Registrar y enlazar' }).click();
    await d.getByText('Selecciona la madre de la lista o créala como nueva.').waitFor();
    // The screen holds the form: Escape closes the suggestion list, then the dialog, and what was
    // typed is there again when it opens, so closing never asks to discard it.
    const createMother = d.getByRole('option').filter({ hasText: 'Crear nueva madre' });
    await mother.focus();
    await createMother.waitFor();
    await page.keyboard.press('Escape');
    await createMother.waitFor({ state: 'detached' });
    await page.keyboard.press('Escape');
    await d.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Nuevo' }).click();
    expect(await dialog().getByLabel('Madre').inputValue()).toBe('Vaca Nueva');
    await mother.focus();
    await d.getByRole('option').filter({ hasText: 'Crear nueva madre' }).click();
    await d.getByRole('button', { name: 'Auto' }).click();
    expect(await d.getByLabel('Código de la cría').inputValue()).toBe('Nacimiento_20250307_VacaNueva');
    // A double press registers the calf once.
    await d.getByRole('button', { name: 'Registrar y enlazar' }).dblclick();
    await toast('Nacimiento registrado. Ciclo reproductivo iniciado.');
    await page.getByTestId('pedigree-root').getByText('Nacimiento_20250307_VacaNueva').waitFor();
    await page.getByRole('region', { name: 'Línea Materna' }).getByText('Vaca Nueva').waitFor();
    expect(await page.getByRole('dialog').count()).toBe(0);
    const calves = await must(
      db.from('births').select('id').eq('child_code', 'Nacimiento_20250307_VacaNueva'),
    );
    expect(calves).toHaveLength(1);
  });

  it('registers three calves of one new mother in bulk and keeps the results until "Listo"', async () => {
    await page.getByRole('button', { name: 'Carga masiva' }).click();
    const d = dialog();
    await d.getByRole('heading', { name: 'Carga masiva de nacimientos' }).waitFor();
    await d.getByLabel('Cantidad de filas a agregar').fill('4');
    await d.getByRole('button', { name: 'Agregar 4 filas' }).click();
    await expect.poll(() => d.getByTestId('bulk-birth-row').count()).toBe(5);
    const spellings = ['Vaca Lote', 'vaca lote', 'VACA LOTE', 'Otra Madre'];
    for (const [i, text] of spellings.entries()) {
      const mother = d.getByLabel(`Madre fila ${i + 1}`);
      await mother.fill(text);
      await d.getByRole('option').filter({ hasText: 'Crear nueva madre' }).click();
    }
    // A bull's code typed as a mother, without choosing from the list (which offers only females).
    await d.getByLabel('Madre fila 5').fill('toro padre');
    await d.getByLabel('Kg fila 1').fill('32.5');
    await d.getByLabel('Fecha fila 4').fill('2025-03-08');
    await d.getByRole('button', { name: 'Registrar 5' }).click();
    await d.getByText('Carga completada').waitFor();
    await toast('3 nacimientos registrados');
    expect(await Promise.all(['Nacimientos', 'Madres nuevas', 'Reusadas', 'Errores'].map(counter))).toEqual([
      '3',
      '3',
      '0',
      '2',
    ]);
    await d.getByText('La fecha es futura').waitFor();
    await d.getByText('La madre debe ser una hembra.').waitFor();
    const [bull] = (await must(db.from('animals').select('id').eq('code', 'Toro Padre'))) as { id: string }[];
    expect(await must(db.from('births').select('id').eq('mother_animal_id', bull.id))).toEqual([]);
    await shot('bulk-results');
    const mothers = await must(db.from('animals').select('code, origin').ilike('code', 'vaca lote'));
    expect(mothers).toEqual([{ code: 'Vaca Lote', origin: 'manual' }]);
    const entries = await must(
      db
        .from('inventory_movements')
        .select('observation')
        .like('observation', 'Entrada (carga nacimientos)%'),
    );
    expect(entries).toEqual([{ observation: 'Entrada (carga nacimientos) — 1 madre' }]);
    // The results wait for the user.
    await d.getByRole('button', { name: 'Listo' }).click();
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
  });

  it('closes a bulk load by itself when every row is registered', async () => {
    await page.getByRole('button', { name: 'Carga masiva' }).click();
    const d = dialog();
    await d.getByLabel('Madre fila 1').fill('vaca l');
    await d.getByRole('option').filter({ hasText: 'Vaca Lote' }).click();
    await d.getByRole('button', { name: 'Registrar 1' }).click();
    await d.getByText('Nacimiento registrado').waitFor();
    await toast('1 nacimiento registrado');
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
  });

  it('links one queued reference and discards the other, the header count following', async () => {
    await page.getByText('2 referencias pendientes — resolver').click();
    const d = dialog();
    await d.getByText('2 pendientes').waitFor();
    const motherItem = d.getByTestId('queue-item').filter({ hasText: '"M-9"' });
    await motherItem.getByRole('combobox').fill('vaca b');
    await d.getByRole('option').filter({ hasText: 'Vaca B' }).click();
    await motherItem.getByRole('button', { name: 'Vincular' }).click();
    await toast('Madre vinculada');
    await d.getByText('1 pendiente', { exact: true }).waitFor();
    await page.getByText('1 referencias pendientes — resolver').waitFor();
    await d.getByRole('button', { name: 'Descartar' }).click();
    await d.getByText('Sin referencias pendientes').waitFor();
    await page.getByText('Árbol genealógico del rebaño').waitFor();
    await d.getByRole('button', { name: 'Cerrar' }).last().click();
    const queue = await must(
      db.from('genealogy_resolution_queue').select('raw_reference, status').order('raw_reference'),
    );
    expect(queue).toEqual([
      { raw_reference: 'M-9', status: 'resolved' },
      { raw_reference: 'Pajuela 44', status: 'discarded' },
    ]);
  });

  it('draws three generations with both lines and the detail panel', async () => {
    await searchAndOpen('ternera', 'Ternera X');
    const paternal = page.getByRole('region', { name: 'Línea Paterna' });
    await paternal.getByText('Padres').waitFor();
    await paternal.getByText('Abuelos').waitFor();
    expect(
      await paternal
        .getByTestId('pedigree-card')
        .evaluateAll((cards) => cards.map((c) => c.getAttribute('data-code'))),
    ).toEqual(['Toro Padre', 'Abuela P', 'Abuelo P']);
    await page.getByRole('region', { name: 'Línea Materna' }).getByText('Vaca Madre').waitFor();
    await shot('tree');
    // The card, not its code: the code opens the animal record.
    await paternal.getByText('02/04/2019').click();
    const panel = page.getByRole('complementary', { name: 'Detalle del animal' });
    await panel.getByText('Padre', { exact: true }).waitFor();
    await panel.getByText('02/04/2019').waitFor();
    await shot('detail');
  });

  it('records a death: the card dims with the skull, the toast, and one animal less in the inventory', async () => {
    const before = await inventoryTotal();
    await page.getByTestId('pedigree-root').getByText('Hembra').click();
    const panel = page.getByRole('complementary', { name: 'Detalle del animal' });
    await panel.getByRole('button', { name: 'Registrar muerte' }).click();
    const d = dialog();
    await d.getByRole('heading', { name: 'Registrar Muerte' }).waitFor();
    expect(await d.getByLabel('Fecha de fallecimiento').inputValue()).toBe('2025-03-07');
    expect(await d.getByRole('button', { name: 'Registrar Muerte' }).isDisabled()).toBe(true);
    await d.getByLabel('Causa de muerte').selectOption('Enfermedad');
    await d.getByRole('button', { name: 'Registrar Muerte' }).click();
    await toast('Muerte registrada');
    const root = page.getByTestId('pedigree-root');
    await expect.poll(() => root.getAttribute('data-status')).toBe('muerto');
    await root.getByLabel('Muerto').waitFor();
    expect(await root.evaluate((el) => getComputedStyle(el).opacity)).toBe('0.7');
    await root.getByText('Hembra').click();
    await panel.getByText('Estado').waitFor();
    expect(await panel.getByRole('button', { name: 'Registrar muerte' }).count()).toBe(0);
    await shot('death');
    expect(await inventoryTotal()).toBe(before - 1);
  });
});
