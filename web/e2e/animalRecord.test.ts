import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startFichaHarness, type FichaHarness } from './ficha-harness/buildHarness';

// One farmer works through a cow's record, from the global search to merging her duplicate;
// each step starts where the last one left.
describe.skipIf(!cloudBinary())('the animal record', () => {
  let harness: FichaHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let userId = '';
  const ids = { farm: '', cow: '', duplicate: '', other: '', lot: '', calf: '', steer: '' };

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const ficha = () => page.getByTestId('animal-ficha');
  const tab = (label: string) => ficha().getByRole('tab', { name: label, exact: true }).click();
  const shot = (name: string) => page.screenshot({ path: `${artifactsDir()}ficha-${name}.png` });
  const addAnimal = async (fields: Record<string, unknown>) =>
    (
      (await must(
        db
          .from('animals')
          .insert({ user_id: userId, hacienda_id: ids.farm, ...fields })
          .select('id')
          .single(),
      )) as { id: string }
    ).id;
  const addEvent = (animal: string, fields: Record<string, unknown>) =>
    must(
      db.from('animal_events').insert({
        user_id: userId,
        hacienda_id: ids.farm,
        animal_id: animal,
        source_module: 'pesaje',
        ...fields,
      }),
    );

  // What the other screens keep of the cow: treatments, a health-plan record, two calvings (each
  // a cycle and a weaning as mother), a palpation, a running pregnancy, and a calf of hers.
  const seedNeighbours = async () => {
    const scoped = (fields: Record<string, unknown>) => ({
      user_id: userId,
      hacienda_id: ids.farm,
      ...fields,
    });
    await must(
      db.from('active_treatments').insert([
        scoped({
          animal_uuid: ids.cow,
          animal_id: 'V-100',
          diagnostico: 'Neumonía',
          estado: 'activo',
          fecha_inicio: '2024-03-25',
          duracion_dias: 5,
          medicamentos: [
            {
              medicamento: 'Oxitetraciclina',
              ml_por_kg: 0.1,
              kg_referencia: 300,
              frecuencia: 'Cada 24 horas',
            },
          ],
        }),
        // A multi-row insert sends every row with the same columns.
        scoped({
          animal_uuid: ids.cow,
          animal_id: 'V-100',
          diagnostico: 'Cojera',
          estado: 'suspendido',
          fecha_inicio: '2024-01-05',
          duracion_dias: 3,
          medicamentos: [],
        }),
      ]),
    );
    await must(
      db.from('treatments').insert(
        scoped({
          animal_id: ids.cow,
          animal_code: 'V-100',
          medicamento: 'Ivermectina',
          tipo: 'Desparasitación',
          fecha_aplicacion: '2024-02-10',
          validacion: true,
        }),
      ),
    );
    for (const date of ['2022-01-10', '2023-02-14']) {
      const birth = await must(
        db.rpc('conf_add_birth', { p_hacienda_id: ids.farm, p_mother: ids.cow, p_date: date }),
      );
      await must(db.rpc('reproduction_upsert_cycle_for_birth', { p_birth_id: birth }));
    }
    const service = new Date();
    service.setDate(1);
    service.setMonth(service.getMonth() - 2);
    const iso = (d: Date) =>
      `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    await must(
      db.from('pregnancy_records').insert(
        scoped({
          mother_animal_id: ids.cow,
          service_date: iso(service),
          expected_calving_date: iso(new Date(service.getTime() + 283 * 86_400_000)),
          sire_label: 'Toro Relámpago',
        }),
      ),
    );
    await must(
      db.from('palpation_records').insert(
        scoped({
          animal_id: ids.cow,
          palpation_date: iso(new Date()),
          result: 'prenada',
          gestation_months: 2,
        }),
      ),
    );
    // Her milk: an active lactation, two weighings of the last 30 days and one older.
    const lactation = (await must(
      db
        .from('milk_lactation_periods')
        .insert(scoped({ animal_id: ids.cow, calving_date: '2023-02-14' }))
        .select('id')
        .single(),
    )) as { id: string };
    const daysAgo = (n: number) => iso(new Date(Date.now() - n * 86_400_000));
    await must(
      db.from('milk_weighing_records').insert(
        [
          [3, 10, null],
          [10, 7, 7],
          [40, 20, 20],
        ].map(([n, am, pm]) =>
          scoped({
            animal_id: ids.cow,
            lactation_id: lactation.id,
            date: daysAgo(n!),
            am_liters: am,
            pm_liters: pm,
          }),
        ),
      ),
    );
    // A steer in fattening: two fattening weighings, the newer one also copied into the feed.
    ids.steer = await addAnimal({ code: 'N-1', display_name: 'Tornado', sex: 'macho' });
    const steer = (await must(
      db
        .from('ceba_animals')
        .insert(
          scoped({
            animal_uuid: ids.steer,
            tag_number: 'N-1',
            entry_date: daysAgo(30),
            entry_weight: 250,
            current_lote: 'Ceba 1',
            purchase_info: { supplier: 'Hacienda Vecina' },
          }),
        )
        .select('id')
        .single(),
    )) as { id: string };
    const weighings = (await must(
      db
        .from('ceba_weighings')
        .insert([
          scoped({ animal_id: steer.id, date: daysAgo(20), weight: 262, body_condition: 3 }),
          scoped({ animal_id: steer.id, date: daysAgo(5), weight: 280, body_condition: 4 }),
        ])
        .select('id, weight'),
    )) as { id: string; weight: number }[];
    const newer = weighings.find((w) => Number(w.weight) === 280)!;
    await addEvent(ids.steer, {
      event_type: 'weighing',
      source_module: 'ceba',
      source_id: newer.id,
      occurred_at: daysAgo(5),
      payload: { weight: 280, body_condition: 4 },
    });
    ids.calf = await addAnimal({
      code: 'C-1',
      display_name: 'Lucero',
      sex: 'macho',
      mother_animal_id: ids.cow,
    });
  };

  beforeAll(async () => {
    harness = (await startFichaHarness())!;
    const account = await confirmedAccount(harness.cloud, 'ganadera');
    db = account.client;
    userId = account.userId;
    ids.farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    ids.lot = (
      (await must(
        db
          .from('lotes')
          .insert({ user_id: userId, hacienda_id: ids.farm, nombre: 'Potrero Norte' })
          .select('id')
          .single(),
      )) as { id: string }
    ).id;
    ids.cow = await addAnimal({ code: 'V-100', display_name: 'Luna', sex: 'hembra', breed: 'Brahman' });
    ids.duplicate = await addAnimal({ code: 'V-100B', display_name: 'Luna (duplicada)', sex: 'hembra' });
    ids.other = await addAnimal({ code: 'V-200', display_name: 'Estrella', sex: 'hembra' });
    await addEvent(ids.cow, { event_type: 'weighing', occurred_at: '2024-01-01', payload: { weight: 300 } });
    await addEvent(ids.cow, {
      event_type: 'weighing',
      occurred_at: '2024-01-31',
      payload: { weight: 330, body_condition: 3 },
    });
    await seedNeighbours();
    // The cow and V-200 entered the herd counted in the ledger, without a lot ("General").
    await must(
      db.from('inventory_movements').insert({
        user_id: userId,
        hacienda_id: ids.farm,
        date: '2024-01-01',
        action: 'Entrada',
        quantity: 2,
        lote: 'General',
        owner: 'Propias',
        animal_type: 'Vaca',
        sex: 'Hembra',
      }),
    );
    await addEvent(ids.duplicate, {
      event_type: 'birth',
      occurred_at: '2021-05-02',
      payload: { sex: 'hembra', weight: 32 },
    });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1100, height: 900 });
    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.fichaHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('active-farm').getByText('La Esperanza').waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('opens from the global search on its information', async () => {
    await page.keyboard.press('Control+k');
    const input = page.getByPlaceholder('Buscar por codigo, nombre, raza, color, chip, lote...');
    await input.waitFor();
    await input.fill('V-100');
    await page.getByTestId('search-result').first().getByText('Luna', { exact: true }).waitFor();
    await page.keyboard.press('Enter');
    await ficha().getByRole('heading', { name: 'Luna', exact: true }).waitFor();
    await ficha().getByText('Información General').waitFor();
    await ficha().getByTestId('gestation-notice').getByText('Gestación: 2 meses (estimado)').waitFor();
    await ficha().getByText('Padre / pajuela: Toro Relámpago').waitFor();
    expect(await ficha().getByRole('tab').allTextContents()).toEqual([
      'Información',
      'Sanidad',
      'Pesaje',
      'Reproducción',
      'Destete',
      'Ubicación',
      'Producción',
      'Genealogía',
      'Historial',
      'Notas',
    ]);
    await shot('informacion');
  });

  it('refuses a code already in use with its message, then saves an edit', async () => {
    await ficha().getByRole('button', { name: 'Editar' }).click();
    await ficha().getByLabel('Código (Arete)').fill('V-200');
    await ficha().getByRole('button', { name: 'Guardar' }).click();
    await ficha()
      .getByRole('alert')
      .getByText('Ya existe otro animal con el código "V-200". Usá un código único.')
      .waitFor();
    await shot('editar-error');
    await ficha().getByLabel('Código (Arete)').fill('  V-100  ');
    await ficha().getByLabel('Nombre').fill('Luna "La Grande" 🐄');
    await ficha().getByLabel('Peso Actual (kg)').fill('');
    await ficha().getByRole('button', { name: 'Guardar' }).click();
    await ficha().getByRole('heading', { name: 'Luna "La Grande" 🐄' }).waitFor();
    const row = await must(
      db.from('animals').select('code, display_name, current_weight').eq('id', ids.cow).single(),
    );
    expect(row).toEqual({ code: 'V-100', display_name: 'Luna "La Grande" 🐄', current_weight: null });
  });

  it('weighs her, and the gain follows', async () => {
    await tab('Pesaje');
    const figures = ficha().getByTestId('weighing-figures');
    await figures.getByText('1.000 kg/d').waitFor();
    await ficha().getByRole('button', { name: 'Registrar Peso' }).click();
    await ficha().getByLabel('Peso (kg) *').fill('390');
    await ficha().getByLabel('Fecha').fill('2024-03-01');
    await shot('pesaje-form');
    await ficha().getByRole('button', { name: 'Guardar' }).click();
    // 300 kg on 1 January to 390 kg on 1 March: 90 kg over 60 days.
    await figures.getByText('390 kg').first().waitFor();
    await figures.getByText('1.500 kg/d').waitFor();
    expect(await figures.textContent()).toContain('Pesajes3');
    // A second weighing the same day is the latest one: it is "Último Peso" as it is "Peso Actual".
    await ficha().getByRole('button', { name: 'Registrar Peso' }).click();
    await ficha().getByLabel('Peso (kg) *').fill('385');
    await ficha().getByLabel('Fecha').fill('2024-03-01');
    await ficha().getByRole('button', { name: 'Guardar' }).click();
    await figures.filter({ hasText: 'Pesajes4' }).waitFor();
    expect(await figures.textContent()).toContain('Último Peso385 kg');
    await shot('pesaje');
    const weight = await must(db.from('animals').select('current_weight').eq('id', ids.cow).single());
    expect(weight).toEqual({ current_weight: 385 });
  });

  it('changes her lot by name, and the lot id follows', async () => {
    await tab('Ubicación');
    await ficha().getByText('Sin lote asignado').waitFor();
    await ficha().getByRole('button', { name: 'Cambiar Lote' }).click();
    await ficha().getByLabel('Nuevo lote *').selectOption('Potrero Norte');
    await ficha().getByRole('button', { name: 'Guardar' }).click();
    await ficha().getByTestId('current-location').getByText('Potrero Norte').waitFor();
    await ficha().getByText('Historial de Movimientos (1)').waitFor();
    await shot('ubicacion');
    const row = await must(
      db.from('animals').select('current_lote, current_lote_id').eq('id', ids.cow).single(),
    );
    expect(row).toEqual({ current_lote: 'Potrero Norte', current_lote_id: ids.lot });
  });

  it('adds a note, shown under its month', async () => {
    await tab('Historial');
    await ficha().getByRole('button', { name: 'Agregar Nota' }).click();
    await ficha().getByPlaceholder('Escribe una nota sobre este animal...').fill('Revisar pezuña izquierda');
    await ficha().getByLabel('Fecha').fill('2024-02-28');
    await ficha().getByRole('button', { name: 'Guardar' }).click();
    const february = ficha().getByTestId('history-month').filter({ hasText: '2024 — febrero' });
    await february.getByText('Revisar pezuña izquierda').waitFor();
    // The lot change of today heads the list; the weighings and the note keep their own months.
    const today = new Date();
    const thisMonth = `${today.getFullYear()} — ${new Intl.DateTimeFormat('es-VE', { month: 'long' }).format(today)}`;
    expect(await ficha().getByTestId('history-month').locator('h4').allTextContents()).toEqual([
      thisMonth,
      '2024 — marzo',
      '2024 — febrero',
      '2024 — enero',
    ]);
    await shot('historial');
  });

  it('shows her treatments and records an observation', async () => {
    await tab('Sanidad');
    const figures = ficha().getByTestId('health-figures');
    await figures.filter({ hasText: 'Activos1Completados1Registros1Total3' }).waitFor();
    await ficha().getByText('Historial (1)').waitFor();
    await ficha().getByText('Registros Sanitarios (1)').waitFor();
    await ficha().getByText('Oxitetraciclina').waitFor();
    await shot('sanidad');
    await ficha().getByRole('button', { name: 'Registrar Observación' }).click();
    await ficha().getByLabel('Diagnóstico *').selectOption({ index: 1 });
    await ficha().getByPlaceholder('Observaciones adicionales (opcional)').fill('Tos seca');
    await ficha().getByRole('button', { name: 'Guardar' }).click();
    await ficha().getByTestId('observation-form').waitFor({ state: 'detached' });
    await tab('Historial');
    await ficha().getByText('Tos seca').waitFor();
  });

  it('shows her calvings, palpation and pregnancy, and registers a heat on the open cycle', async () => {
    await tab('Reproducción');
    await ficha().getByText('Bitácora de Palpaciones (1)').waitFor();
    await ficha().getByText('Preñada · 2m').waitFor();
    await ficha().getByText('Historial de Preñeces (1)').waitFor();
    await ficha().getByTestId('productive-summary').filter({ hasText: 'N.º de partos2' }).waitFor();
    // 10 January 2022 to 14 February 2023: 400 days, over the 395 of a cow.
    await ficha().getByText('400 d').waitFor();
    await ficha().getByText('Ciclos Reproductivos (2)').waitFor();
    await shot('reproduccion');
    const open = ficha()
      .getByTestId('cycle-card')
      .filter({ has: page.getByRole('button', { name: 'Celo' }) });
    expect(await open.count()).toBe(1);
    await open.getByRole('button', { name: 'Celo' }).click();
    await page.getByRole('button', { name: 'Guardar evento' }).click();
    await page.getByText('Evento registrado').waitFor();
    await open.getByText('Celo', { exact: true }).first().waitFor();
  });

  it('lists her weanings as mother', async () => {
    await tab('Destete');
    await ficha().getByText('Crías Destetadas (2)').waitFor();
    expect(await ficha().getByTestId('weaning-card').count()).toBe(2);
    await shot('destete');
  });

  it('keeps a calendar note of hers', async () => {
    await tab('Notas');
    await ficha().getByText('Sin notas para este animal').waitFor();
    await ficha().getByRole('button', { name: 'Nueva' }).click();
    await ficha().getByLabel('Título').fill('Vacuna pendiente');
    await ficha().getByRole('button', { name: 'Guardar' }).click();
    await ficha().getByTestId('animal-notes').getByText('Vacuna pendiente').waitFor();
    await shot('notas');
    const notes = await must(
      db.from('calendar_entries').select('title, related_module').eq('related_entity_id', ids.cow),
    );
    expect(notes).toEqual([{ title: 'Vacuna pendiente', related_module: 'animals' }]);
  });

  it('shows her milk of the last 30 days', async () => {
    await tab('Producción');
    const figures = ficha().getByTestId('milk-figures');
    await figures.filter({ hasText: 'EstadoLactando' }).waitFor();
    expect(await figures.textContent()).toContain('Prom. Diario12.0 L');
    expect(await figures.textContent()).toContain('Pico14 L');
    await ficha().getByText('Últimos 30 días (2 registros)').waitFor();
    await ficha().getByText('Periodos de Lactancia (1)').waitFor();
    await shot('produccion');
  });

  it('opens her calf from her family', async () => {
    await tab('Genealogía');
    await ficha().getByText('Crías (1)').waitFor();
    await shot('genealogia');
    await ficha()
      .getByRole('button', { name: /Cría\s*Lucero/ })
      .click();
    await ficha().getByRole('heading', { name: 'Lucero', exact: true }).waitFor();
    expect(await ficha().getByRole('tab', { selected: true }).textContent()).toBe('Información');
    await tab('Genealogía');
    await ficha().getByRole('button', { name: /Madre/ }).click();
    await ficha().getByRole('heading', { name: /^Luna/ }).waitFor();
  });

  it('merges her duplicate: its events move to her and it leaves the search', async () => {
    await tab('Información');
    await ficha().getByRole('button', { name: 'Fusionar con otro animal (duplicados)' }).click();
    await ficha().getByPlaceholder('Código o nombre del duplicado').fill('V-100');
    await ficha().getByRole('button', { name: 'Buscar' }).click();
    const hit = ficha()
      .getByTestId('merge-panel')
      .getByRole('button', { name: /Luna \(duplicada\)/ });
    await hit.waitFor();
    expect(await ficha().getByTestId('merge-panel').getByRole('listitem').count()).toBe(1);
    await hit.click();
    await ficha().getByText('Esta acción no se puede deshacer.').waitFor();
    await shot('fusion');
    await ficha().getByRole('button', { name: 'Fusionar', exact: true }).click();
    await ficha().getByTestId('merge-confirm').waitFor({ state: 'detached' });
    await ficha().getByText('Información General').waitFor();
    const births = () =>
      must(db.from('animal_events').select('event_type').eq('animal_id', ids.cow).eq('event_type', 'birth'));
    await expect.poll(async () => (await births())?.length).toBe(1);
    await tab('Historial');
    await ficha().getByRole('button', { name: 'Nacimiento', exact: true }).click();
    await ficha().getByText('hembra · 32 kg').waitFor();
    expect(await ficha().getByTestId('history-month').count()).toBe(1);
    await shot('historial-nacimiento');
    await ficha().getByRole('button', { name: 'Cerrar ficha' }).click();
    await page.getByTestId('ficha-open').getByText('cerrada').waitFor();
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
    await page.keyboard.press('Control+k');
    await page.getByPlaceholder('Buscar por codigo, nombre, raza, color, chip, lote...').fill('duplicada');
    await page.getByText('Sin resultados para "duplicada"').waitFor();
  });

  it('shows a steer in fattening, and his weighing copied into the feed once', async () => {
    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Buscar animal' }).waitFor({ state: 'detached' });
    await page.evaluate((id) => window.fichaHarness.open(id), ids.steer);
    await ficha().getByRole('heading', { name: 'Tornado', exact: true }).waitFor();
    await tab('Ceba');
    const figures = ficha().getByTestId('ceba-figures');
    // 250 kg thirty days ago to 280 kg: a gain of 1 kg a day.
    await figures.filter({ hasText: 'Peso Actual280 kg' }).waitFor();
    expect(await figures.textContent()).toContain('GDP1.000 kg/d');
    await ficha().getByText('Proveedor: Hacienda Vecina').waitFor();
    await ficha().getByText('Pesajes (2)').waitFor();
    await shot('ceba');
    await tab('Pesaje');
    await ficha().getByTestId('weighing-figures').filter({ hasText: 'Pesajes2' }).waitFor();
  });

  it('refuses a death dated before the birth at the date field, saving nothing and keeping what was typed', async () => {
    const day = (offset: number) => {
      const d = new Date();
      d.setDate(d.getDate() + offset);
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    };
    const shown = (iso: string) => iso.split('-').reverse().join('/');
    const born = day(-7);
    const died = day(-17);
    const calf = await addAnimal({ code: 'T-11', display_name: 'Ternera', sex: 'hembra', birth_date: born });
    const ledger = () => must(db.from('inventory_movements').select('id').eq('hacienda_id', ids.farm));
    const before = await ledger();
    await page.evaluate((id) => window.fichaHarness.open(id), calf);
    await ficha().getByRole('heading', { name: 'Ternera', exact: true }).waitFor();
    await ficha().getByRole('button', { name: 'Dar de baja' }).click();
    await ficha().getByRole('button', { name: 'Muerte' }).click();
    await ficha().getByLabel('Fecha').fill(died);
    await ficha().getByLabel('Causa').fill('Diarrea');
    await ficha().getByLabel('Notas (opcional)').fill('Encontrada en el corral');
    await ficha().getByRole('button', { name: 'Confirmar baja' }).click();
    const message = `La fecha de la muerte (${shown(died)}) es anterior al nacimiento del animal (${shown(born)}).`;
    await ficha().getByTestId('exit-form').getByRole('alert').filter({ hasText: message }).waitFor();
    await shot('baja-antes-del-nacimiento');
    expect(await ficha().getByLabel('Fecha').getAttribute('aria-invalid')).toBe('true');
    expect(await ficha().getByLabel('Fecha').inputValue()).toBe(died);
    expect(await ficha().getByLabel('Causa').inputValue()).toBe('Diarrea');
    expect(await ficha().getByLabel('Notas (opcional)').inputValue()).toBe('Encontrada en el corral');
    expect(await must(db.from('animals').select('status').eq('id', calf).single())).toEqual({
      status: 'activo',
    });
    expect(await ledger()).toEqual(before);
    expect(await must(db.from('animal_deaths').select('id').eq('animal_id', calf))).toEqual([]);
    // A death before a weighing the record does not hold in the form: the database's refusal
    // reaches the same field.
    await addEvent(calf, { event_type: 'weighing', occurred_at: day(-2), payload: { weight: 40 } });
    await ficha().getByLabel('Fecha').fill(day(-5));
    await ficha().getByRole('button', { name: 'Confirmar baja' }).click();
    await ficha()
      .getByTestId('exit-form')
      .getByRole('alert')
      .filter({
        hasText: `La fecha de la muerte (${shown(day(-5))}) es anterior al pesaje del ${shown(day(-2))}.`,
      })
      .waitFor();
    expect(await ficha().getByLabel('Causa').inputValue()).toBe('Diarrea');
    expect(await ledger()).toEqual(before);
    expect(await must(db.from('animals').select('status').eq('id', calf).single())).toEqual({
      status: 'activo',
    });
    await ficha().getByTestId('exit-form').getByRole('button', { name: 'Cancelar' }).click();
  });

  it('records a death, after which the record offers no exit', async () => {
    await page.evaluate((id) => window.fichaHarness.open(id), ids.other);
    await ficha().getByRole('heading', { name: 'Estrella', exact: true }).waitFor();
    await ficha().getByRole('button', { name: 'Dar de baja' }).click();
    await ficha().getByRole('button', { name: 'Muerte' }).click();
    await ficha().getByLabel('Causa').fill('Rayo');
    await shot('baja');
    await ficha().getByRole('button', { name: 'Confirmar baja' }).click();
    await ficha().getByTestId('ficha-status').getByText('Muerto').waitFor();
    await ficha().getByText('Información General').waitFor();
    expect(await ficha().getByRole('button', { name: 'Dar de baja' }).count()).toBe(0);
    const row = await must(db.from('animals').select('status').eq('id', ids.other).single());
    expect(row).toEqual({ status: 'muerto' });
  });

  it('sells her after her lot change, and every lot of the ledger counts right', async () => {
    await page.evaluate((id) => window.fichaHarness.open(id), ids.cow);
    await ficha().getByRole('heading', { name: 'Luna "La Grande" 🐄', exact: true }).waitFor();
    await ficha().getByRole('button', { name: 'Dar de baja' }).click();
    await ficha().getByLabel('Comprador').fill('Feria');
    await ficha().getByRole('button', { name: 'Confirmar baja' }).click();
    await ficha().getByTestId('ficha-status').getByText('Vendido').waitFor();
    const rows = (await must(
      db.from('inventory_movements').select('action, quantity, lote').eq('hacienda_id', ids.farm),
    )) as { action: string; quantity: number; lote: string }[];
    const counts: Record<string, number> = {};
    for (const r of rows) {
      const sign = /entrada/i.test(r.action) ? 1 : /salida|muerte/i.test(r.action) ? -1 : 0;
      counts[r.lote] = (counts[r.lote] ?? 0) + sign * Number(r.quantity);
    }
    // Her entry in "General", her move to "Potrero Norte" and her sale from there; V-200's death.
    expect(counts).toEqual({ General: 0, 'Potrero Norte': 0 });
  });
});
