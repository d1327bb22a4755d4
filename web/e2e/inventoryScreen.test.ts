// The herd inventory screen in headless Chromium against the local cloud: one farmer's ledger from
// the first entry to the export; each step starts where the last one left.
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

describe.skipIf(!cloudBinary())('the inventory screen', () => {
  let harness: ScreenHarness;
  let browser: Browser;
  let page: Page;
  let db: SupabaseClient;
  let userId = '';
  let dir = '';
  const farms = { one: '', two: '' };

  const must = async <T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> => {
    const { data, error } = await request;
    if (error) throw new Error(JSON.stringify(error));
    return data;
  };
  const shot = (name: string) =>
    page.screenshot({ path: `${artifactsDir()}inventory-${name}.png`, fullPage: true });
  const dialog = () => page.getByRole('dialog').last();
  const toast = (text: string) => page.getByText(text, { exact: true }).waitFor();
  const cardValues = async () =>
    Object.fromEntries(
      await page
        .getByTestId('stock-card')
        .evaluateAll((cards) =>
          cards.map((c) => [
            (c as HTMLElement).title,
            Number((c as HTMLElement).innerText.match(/-?\d+/g)!.pop()),
          ]),
        ),
    );
  const ownerHeads = async () =>
    Object.fromEntries(
      await page.getByTestId('owner-card').evaluateAll((cards) =>
        cards.map((c) => {
          const lines = (c as HTMLElement).innerText.split('\n');
          return [lines[1], Number(/(-?\d+) animales/.exec(lines[2] ?? '')?.[1] ?? 0)];
        }),
      ),
    );
  const ledger = async () =>
    (await must(
      db
        .from('inventory_movements')
        .select('action, quantity, lote, owner, animal_type, sex, observation')
        .eq('hacienda_id', farms.one)
        .is('deleted_at', null)
        .order('created_at'),
    )) as { action: string; quantity: number; lote: string; owner: string }[];
  const screenReady = () => page.getByRole('heading', { name: 'Registro de Movimientos' }).waitFor();
  const openDialog = async (button: string, title: string) => {
    await page.getByRole('button', { name: button }).click();
    await dialog().getByRole('heading', { name: title }).waitFor();
  };

  beforeAll(async () => {
    harness = (await startScreenHarness())!;
    const account = await confirmedAccount(harness.cloud, 'inventario');
    db = account.client;
    userId = account.userId;
    farms.one = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    // "Bufalas" is no lot of the farm yet: a partner's counted entry makes it one.
    await must(db.from('lotes').insert({ user_id: userId, hacienda_id: farms.one, nombre: 'Mautas' }));
    dir = await mkdtemp(join(tmpdir(), 'corralix-inventory-'));
    browser = await launchBrowser({ width: 1280, height: 900 });
    page = await browser.context.newPage();
    await page.goto(`${harness.origin}/?module=inventory`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.screenHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByTestId('active-farm').getByText('La Esperanza').waitFor();
  });
  // What the page showed when a step failed, for whoever reads the failure.
  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await shot(`failed-${context.task.name.slice(0, 24)}`);
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it('an empty ledger: Total 0, the empty panel, no export and no transfer with one farm', async () => {
    await screenReady();
    await page.getByText('Sin movimientos registrados').waitFor();
    expect(await cardValues()).toEqual({ Total: 0 });
    expect(await page.getByRole('button', { name: 'Exportar' }).isDisabled()).toBe(true);
    expect(await page.getByRole('checkbox', { name: 'Seleccionar todos' }).isChecked()).toBe(false);
    expect(await page.getByRole('button', { name: 'Transferir a otra finca' }).count()).toBe(0);
    expect(await page.getByText('Resumen por Propietario').count()).toBe(0);
    await shot('empty');
  });

  it('a traced entry of three calves typed "mautas" lands in the lot Mautas', async () => {
    await openDialog('Registrar animales', 'Entrada Masiva de Animales');
    const d = dialog();
    await d.getByLabel('Cantidad de filas a agregar').fill('2');
    await d.getByRole('button', { name: 'Agregar 2 filas' }).click();
    await expect.poll(() => d.getByTestId('entry-row').count()).toBe(3);
    await d.locator('#entry-lote').fill('mautas');
    await d.getByLabel('Arete del animal 1').fill('V-1');
    await d.getByLabel('Sexo del animal 1').selectOption('hembra');
    await d.getByLabel('Arete del animal 2').fill('V-2');
    await d.getByLabel('Sexo del animal 2').selectOption('hembra');
    await d.getByLabel('Edad del animal 3').fill('1,5');
    await shot('entry-dialog');
    // A double press writes the batch once.
    await d.getByRole('button', { name: 'Registrar 3' }).dblclick();
    await toast('3 animales registrados');
    await screenReady();
    const animals = (await must(
      db
        .from('animals')
        .select('code, current_lote, birth_date_confidence')
        .eq('hacienda_id', farms.one)
        .order('code'),
    )) as { code: string; current_lote: string; birth_date_confidence: string }[];
    expect(animals.map((a) => a.code)).toEqual(['TEMP-0003', 'V-1', 'V-2']);
    expect(new Set(animals.map((a) => a.current_lote))).toEqual(new Set(['Mautas']));
    expect(animals[0].birth_date_confidence).toBe('estimated');
    expect(await cardValues()).toEqual({ Total: 3, Mautas: 3 });
  });

  it('a counted entry of 12 buffalo for El Álamo into a lot the farm lacked, refusing a quantity of 0.4 at its field first', async () => {
    await openDialog('Registrar animales', 'Entrada Masiva de Animales');
    const d = dialog();
    await d.getByRole('button', { name: 'Sin trazabilidad (lote)' }).click();
    await d.getByRole('heading', { name: 'Entrada de Lote sin Trazabilidad' }).waitFor();
    await d
      .getByPlaceholder(/Escribe o selecciona|Ej: Terval/)
      .first()
      .fill('El Álamo');
    await d.locator('#entry-lote').fill('Bufalas');
    await d.getByLabel('Cantidad').fill('0.4');
    await d
      .getByRole('alert')
      .filter({ hasText: 'La cantidad debe ser un número entero de cabezas.' })
      .waitFor();
    expect(await d.getByRole('button', { name: 'Registrar', exact: true }).isDisabled()).toBe(true);
    await d.getByLabel('Cantidad').fill('12');
    await d
      .getByRole('combobox')
      .filter({ has: page.locator('option[value="bufalo"]') })
      .selectOption('bufalo');
    await d.getByRole('button', { name: 'Registrar (12)' }).click();
    await toast('12 animales registrados (entrada agregada)');
    await screenReady();
    expect(await cardValues()).toEqual({ Total: 15, Bufalas: 12, Mautas: 3 });
    const lots = await must(db.from('lotes').select('nombre').eq('hacienda_id', farms.one).order('nombre'));
    expect(lots).toEqual([{ nombre: 'Bufalas' }, { nombre: 'Mautas' }]);
  });

  it('a traced sale of one cow and a counted death of 2 typed "el  alamo" ending in the issue figures', async () => {
    await openDialog('Registrar salida', 'Registrar salida / baja');
    let d = dialog();
    await d.getByTestId('exit-row').filter({ hasText: 'V-1' }).click();
    await d.getByRole('button', { name: 'Dar de baja 1' }).click();
    await toast('1 animal vendido');
    await screenReady();

    await openDialog('Registrar salida', 'Registrar salida / baja');
    d = dialog();
    await d.getByRole('button', { name: 'Sin trazabilidad (lote)' }).click();
    await d.getByRole('button', { name: 'Muerte' }).click();
    await d.getByPlaceholder(/Selecciona o escribe el propietario|Ej: Terval/).fill('el  alamo');
    await d.getByLabel('Cantidad').fill('13');
    await d
      .getByRole('combobox')
      .filter({ has: page.locator('option[value="bufalo"]') })
      .selectOption('bufalo');
    await d.getByRole('combobox').filter({ hasText: '— Seleccionar —' }).selectOption({ label: 'Bufalas' });
    const before = (await ledger()).length;
    await d.getByRole('button', { name: 'Registrar salida (13)' }).click();
    await d
      .getByText('Saldo insuficiente: El Álamo tiene 12 búfala(s) en "Bufalas", pero estás bajando 13.')
      .waitFor();
    expect((await ledger()).length).toBe(before);
    await d.getByLabel('Cantidad').fill('2');
    await d.getByRole('button', { name: 'Registrar salida (2)' }).dblclick();
    await toast('2 animales dados de baja');
    await screenReady();
    const rows = await ledger();
    expect(rows.length).toBe(before + 1);
    expect(rows.at(-1)).toMatchObject({ action: 'Muerte', quantity: 2, owner: 'El Álamo', lote: 'Bufalas' });
    expect(await cardValues()).toEqual({ Total: 12, Bufalas: 10, Mautas: 2 });
    expect(await ownerHeads()).toEqual({ Propias: 2, 'El Álamo': 10 });
    await shot('figures');
  });

  it('editing a movement into a move of 4 from Mautas to Vacas Secas writes both halves, a move of 20 refused', async () => {
    // An older entry of 10 head in Mautas, so that lot has head to move out.
    await must(
      db.from('inventory_movements').insert({
        user_id: userId,
        hacienda_id: farms.one,
        date: '2020-01-02',
        action: 'Entrada',
        quantity: 10,
        lote: 'Mautas',
        owner: 'Propias',
        animal_type: 'Vaca',
        sex: 'Hembra',
      }),
    );
    await page.reload();
    await screenReady();
    const entry = page
      .getByTestId('movement-row')
      .filter({ hasText: 'Mautas' })
      .filter({ hasText: 'Entrada' })
      .first();
    const edited = Number(await entry.locator('td').nth(3).innerText());
    await entry.getByRole('button', { name: 'Editar movimiento' }).click();
    const d = dialog();
    await d.getByRole('heading', { name: 'Editar Movimiento' }).waitFor();
    await d.getByRole('combobox').first().selectOption('Traslado');
    await d.getByText('Hacia Lote').waitFor();
    await d.getByRole('spinbutton').first().fill('20');
    await d.locator('#movement-from-lote').fill('Mautas');
    await d.locator('#movement-to-lote').fill('Vacas Secas');
    await d.getByPlaceholder('Detalles adicionales...').fill('rotación');
    // Mautas holds 12 with this entry: moving 20 out of it would leave it below zero.
    const before = await ledger();
    await d.getByRole('button', { name: 'Guardar' }).click();
    await page
      .getByText(
        new RegExp(
          `^Error al guardar: Este cambio dejaría el inventario de Propias en "Mautas" \\(Vaca\\) en ${-8 - edited} cabezas\\.`,
        ),
      )
      .waitFor();
    expect(await ledger()).toEqual(before);
    await d.getByRole('spinbutton').first().fill('4');
    await d.getByRole('button', { name: 'Guardar' }).dblclick();
    await page.getByRole('heading', { name: 'Editar Movimiento' }).waitFor({ state: 'detached' });
    await screenReady();
    const rows = await ledger();
    expect(rows.filter((r) => r.action.startsWith('Traslado'))).toEqual([
      expect.objectContaining({
        action: 'Traslado (Salida)',
        quantity: 4,
        lote: 'Mautas',
        observation: 'Traslado hacia Vacas Secas. rotación',
      }),
      expect.objectContaining({
        action: 'Traslado (Entrada)',
        quantity: 4,
        lote: 'Vacas Secas',
        observation: 'Traslado desde Mautas. rotación',
      }),
    ]);
    // The edited entry no longer counts; Mautas loses it and 4 more, and Vacas Secas gains 4.
    expect(await cardValues()).toEqual({
      Total: 22 - edited,
      Mautas: 8 - edited,
      Bufalas: 10,
      'Vacas Secas': 4,
    });
  });

  it('a bulk delete of three whose second delete fails keeps all three selected and deletes the first', async () => {
    const before = (await ledger()).length;
    const rows = page.getByTestId('movement-row');
    for (const i of [0, 1, 2]) await rows.nth(i).getByRole('checkbox').check();
    await page.getByText('3 registro(s) seleccionado(s)').waitFor();
    let deletes = 0;
    await page.route('**/rest/v1/inventory_movements**', async (route) => {
      if (route.request().method() !== 'DELETE') return route.continue();
      deletes += 1;
      if (deletes === 2)
        return route.fulfill({ status: 500, contentType: 'application/json', body: '{"message":"caída"}' });
      return route.continue();
    });
    await page.getByRole('button', { name: '🗑 Eliminar Seleccionados' }).click();
    await page.getByRole('button', { name: 'Eliminar', exact: true }).click();
    await toast('Error al eliminar algunos registros');
    await page.unroute('**/rest/v1/inventory_movements**');
    expect(deletes).toBe(2);
    expect((await ledger()).length).toBe(before - 1);
    await page.getByText('3 registro(s) seleccionado(s)').waitFor();
    expect(await rows.count()).toBe(before);
    await shot('bulk-delete-failed');
    await page.getByRole('button', { name: 'Cancelar', exact: true }).click();
  });

  it('exports CSV with a byte-order mark, CRLF lines and formula-looking text made inert, and XLSX sheets', async () => {
    await must(
      db.from('inventory_movements').insert({
        user_id: userId,
        hacienda_id: farms.one,
        date: '2020-01-01',
        action: 'Entrada',
        quantity: 1,
        lote: 'Bufalas',
        owner: '=cmd|calc',
      }),
    );
    await page.reload();
    await screenReady();
    await page.getByRole('button', { name: 'Exportar' }).click();
    const d = page.getByRole('dialog', { name: /INFORME DE INVENTARIO/ });
    await d.waitFor();
    await d.getByText('Incluir hoja Nacimientos (0)').waitFor();
    await shot('export');
    const save = async (format: string) => {
      await d.getByRole('button', { name: format, exact: true }).click();
      const [file] = await Promise.all([
        page.waitForEvent('download'),
        d.getByRole('button', { name: new RegExp(`^Descargar`) }).click(),
      ]);
      const path = join(dir, file.suggestedFilename());
      await file.saveAs(path);
      return path;
    };
    const csv = await readFile(await save('CSV'));
    expect([...csv.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const text = csv.toString('utf8').slice(1);
    const lines = text.split('\r\n');
    expect(text.replace(/\r\n/g, '')).not.toMatch(/[\r\n]/);
    expect(lines[0]).toBe('#,Fecha,Accion,Cant.,Lote,Dueño,Tipo,Sexo,Peso');
    expect(lines.at(-1)).toContain(",'=cmd|calc,");
    const rowCount = (await ledger()).length;
    expect(lines.length).toBe(rowCount + 1);

    const book = XLSX.read(await readFile(await save('Excel')));
    expect(book.SheetNames).toContain('Movimientos');
    expect(book.SheetNames).not.toContain('Nacimientos');
    const sheet = XLSX.utils.sheet_to_json<Record<string, unknown>>(book.Sheets.Movimientos);
    expect(sheet.length).toBe(rowCount);
    expect(sheet.some((r) => r['Dueño'] === '=cmd|calc')).toBe(true);
    await d
      .getByRole('button', { name: 'Cerrar' })
      .or(d.getByRole('button', { name: 'Cancelar' }))
      .first()
      .click();
  });

  it('a second farm brings the transfer; one Propias cow moves to its lot Vacas Secas', async () => {
    farms.two = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'El Paraíso' }));
    await must(db.from('lotes').insert({ user_id: userId, hacienda_id: farms.two, nombre: 'Vacas Secas' }));
    await page.reload();
    await screenReady();
    await openDialog('Transferir a otra finca', 'Transferir animales a otra finca');
    const d = dialog();
    await d.getByTestId('transfer-row').filter({ hasText: 'V-2' }).click();
    await d.getByText('1 seleccionado', { exact: true }).waitFor();
    await d.getByRole('button', { name: 'Siguiente →' }).click();
    await d.getByRole('button', { name: 'El Paraíso' }).click();
    const lot = d.getByRole('combobox').first();
    await expect.poll(() => lot.locator('option').allInnerTexts()).toEqual(['Sin asignar', 'Vacas Secas']);
    await lot.selectOption({ label: 'Vacas Secas' });
    await shot('transfer-destination');
    await d.getByRole('button', { name: 'Transferir 1 animal' }).dblclick();
    await d.getByText('Transferencia completada').waitFor();
    await d.getByText('1 animal transferido a').waitFor();
    await d.getByRole('button', { name: 'Cerrar' }).click();
    await screenReady();
    const moved = (await must(
      db.from('animals').select('hacienda_id, current_lote').eq('code', 'V-2').single(),
    )) as { hacienda_id: string; current_lote: string };
    expect(moved).toEqual({ hacienda_id: farms.two, current_lote: 'Vacas Secas' });
    const there = (await must(
      db.from('inventory_movements').select('action, quantity, lote').eq('hacienda_id', farms.two),
    )) as unknown[];
    expect(there).toEqual([{ action: 'Traslado (Entrada)', quantity: 1, lote: 'Vacas Secas' }]);
  });

  it('bad counted entries: −3 and "2,5" cannot be saved, 3 enters under the trimmed owner, a long owner stays whole', async () => {
    const counted = async (owner: string, quantity: string) => {
      await openDialog('Registrar animales', 'Entrada Masiva de Animales');
      const d = dialog();
      await d.getByRole('button', { name: 'Sin trazabilidad (lote)' }).click();
      await d
        .getByPlaceholder(/Escribe o selecciona|Ej: Terval/)
        .first()
        .fill(owner);
      await d.locator('#entry-lote').fill('Bufalas');
      await d.getByLabel('Cantidad').fill(quantity);
      return d;
    };
    const d = await counted('Ñandú', '-3');
    await d.getByText('Completa los campos *').waitFor();
    expect(await d.getByRole('button', { name: 'Registrar', exact: true }).isDisabled()).toBe(true);
    // Half a head is said at the field, never rounded into a whole one.
    await d.getByLabel('Cantidad').fill('2,5');
    await d
      .getByRole('alert')
      .filter({ hasText: 'La cantidad debe ser un número entero de cabezas.' })
      .waitFor();
    expect(await d.getByRole('button', { name: 'Registrar', exact: true }).isDisabled()).toBe(true);
    await d.getByLabel('Cantidad').fill('3');
    await d
      .getByPlaceholder(/Escribe o selecciona|Ej: Terval/)
      .first()
      .fill('  Ñandú 🐃  ');
    await d.getByRole('button', { name: 'Registrar (3)' }).click();
    await toast('3 animales registrados (entrada agregada)');
    await screenReady();
    const long = `${'Ganadería Los Llanos '.repeat(500)}`.slice(0, 10_000);
    await (await counted(long, '1')).getByRole('button', { name: 'Registrar (1)' }).click();
    await toast('1 animal registrado (entrada agregada)');
    await screenReady();
    const owners = (
      (await must(
        db
          .from('inventory_movements')
          .select('owner, quantity')
          .eq('hacienda_id', farms.one)
          .eq('lote', 'Bufalas'),
      )) as { owner: string; quantity: number }[]
    ).filter((r) => r.owner.startsWith('Ñandú') || r.owner.length > 100);
    expect(owners).toEqual(
      expect.arrayContaining([
        { owner: 'Ñandú 🐃', quantity: 3 },
        { owner: long.trim(), quantity: 1 },
      ]),
    );
    expect(owners.length).toBe(2);
    await page.getByTestId('owner-card').filter({ hasText: 'Ñandú 🐃' }).getByText('3 animales').waitFor();
  });

  it('one traced animal opens its record', async () => {
    await openDialog('Registrar animales', 'Entrada Masiva de Animales');
    const d = dialog();
    await d.getByRole('button', { name: 'Con trazabilidad' }).click();
    await d.getByLabel('Arete del animal 1').fill('SOLO-1');
    await d.getByRole('button', { name: 'Registrar 1' }).click();
    await toast('1 animal registrado');
    const id = ((await must(db.from('animals').select('id').eq('code', 'SOLO-1').single())) as { id: string })
      .id;
    await expect.poll(() => page.getByTestId('opened-fichas').innerText()).toBe(id);
  });

  it('a failed delete gives its button back, and a database failure to save says to check the connection', async () => {
    await screenReady();
    const row = page.getByTestId('movement-row').first();
    await page.route('**/rest/v1/inventory_movements**', (route) =>
      ['DELETE', 'PATCH', 'POST'].includes(route.request().method())
        ? route.fulfill({
            status: 503,
            contentType: 'application/json',
            body: '{"code":"XX000","message":"caída"}',
          })
        : route.continue(),
    );
    await row.getByRole('button', { name: 'Eliminar movimiento' }).click();
    await page.getByRole('button', { name: 'Eliminar', exact: true }).click();
    await toast('No se pudo eliminar el movimiento. Revisa tu conexión e inténtalo de nuevo.');
    expect(await row.getByRole('button', { name: 'Eliminar movimiento' }).isEnabled()).toBe(true);

    await row.getByRole('button', { name: 'Editar movimiento' }).click();
    await dialog().getByRole('button', { name: 'Guardar' }).click();
    await toast('Error al guardar: Verifica tu conexión y que estés autenticado');
    await dialog().getByRole('heading', { name: 'Editar Movimiento' }).waitFor();
    await page.unroute('**/rest/v1/inventory_movements**');
    await dialog().getByRole('button', { name: 'Cancelar' }).click();
  });

  it('a failed load says so, and "Reintentar" loads again', async () => {
    await page.route('**/rest/v1/inventory_movements**', (route) =>
      route.fulfill({ status: 500, contentType: 'application/json', body: '{"message":"caída"}' }),
    );
    await page.reload();
    await page.getByText('No se pudo cargar el inventario').waitFor();
    await shot('load-failed');
    await page.unroute('**/rest/v1/inventory_movements**');
    await page.getByRole('button', { name: 'Reintentar' }).click();
    await screenReady();
  });
});
