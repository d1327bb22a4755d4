import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  ALL_FILTER,
  entryCompletionToast,
  exitCompletionToast,
  filterMovements,
  filterSummaryLine,
  lotMoveRecords,
  movementFilterOptions,
  saveErrorMessage,
} from './movementsTab';
import { computeInventoryStock } from './inventoryStock';
import { checkExitBalance } from './herdExit';
import type { InventoryMovementRecord } from './inventoryTypes';

afterEach(() => vi.restoreAllMocks());

const mv = (
  id: string,
  date: string,
  fields: Partial<InventoryMovementRecord> = {},
): InventoryMovementRecord => ({
  id,
  date,
  quantity: 1,
  lote: 'Mautas',
  owner: '',
  action: 'Entrada',
  observation: '',
  ...fields,
});
const all = { action: ALL_FILTER, lote: ALL_FILTER, owner: ALL_FILTER };

describe('the movements tab', () => {
  const list = [
    mv('a', '02/01/2026', { owner: 'Terval', weight: 300 }),
    mv('b', '10/01/2026', { action: 'Salida', weight: 120.5 }),
    mv('c', '02/01/2026', { owner: 'Terval', action: '' }),
    mv('d', '9/1/2026'),
  ];

  it('offers every action, lot and owner met, empty ones included, in order', () => {
    expect(movementFilterOptions(list)).toEqual({
      actions: ['Entrada', 'Salida', ''],
      lotes: ['Mautas'],
      owners: ['Terval', ''],
    });
  });

  it('sorts by local calendar date, newest first, equal dates in load order', () => {
    expect(filterMovements(list, all).map((m) => m.id)).toEqual(['b', 'd', 'a', 'c']);
    expect(filterMovements(list, { ...all, owner: 'Terval' }).map((m) => m.id)).toEqual(['a', 'c']);
    expect(filterMovements(list, { ...all, action: '' }).map((m) => m.id)).toEqual(['c']);
  });

  it.each([
    [{ ...all, owner: 'Terval' }, 'Mostrando 2 de 4 registros | Peso Total: 300 kg'],
    [{ ...all, lote: 'Otro' }, 'Mostrando 0 de 4 registros'],
  ])('with filters %j the line reads %j', (filters, line) => {
    expect(filterSummaryLine(filterMovements(list, filters), list.length)).toBe(line);
  });
});

describe('completion and failure texts', () => {
  it.each([
    [[], 12, 'success', '12 animales registrados (entrada agregada)'],
    [[], undefined, 'error', 'No se crearon animales'],
    [['x'], undefined, 'success', '1 animal registrado'],
    [['x', 'y'], 0, 'success', '2 animales registrados'],
  ])('entry of %j counted %j: %s %j', (ids, counted, type, message) => {
    expect(entryCompletionToast(ids, counted)).toEqual({ type, message });
  });

  it.each([
    [1, 'vendido', 'success', '1 animal vendido'],
    [3, 'muerto', 'success', '3 animales dados de baja'],
    [1, 'muerto', 'success', '1 animal dado de baja'],
    [0, 'vendido', 'error', 'No se dio de baja ningún animal'],
  ])('exit of %i %s: %s %j', (count, exitType, type, message) => {
    expect(exitCompletionToast(count, exitType)).toEqual({ type, message });
  });

  it.each([
    [new Error('No se pudo crear el movimiento'), 'Error al guardar: No se pudo crear el movimiento'],
    [
      { code: '42501', message: 'row-level security' },
      'Error al guardar: No tienes permiso para hacer esto. Vuelve a iniciar sesión o pide acceso al dueño de la finca.',
    ],
    [
      Object.assign(new Error('duplicate key value violates unique constraint "x"'), { code: '23505' }),
      'Error al guardar: Ya existe un registro con esos datos. Cambia el código o el nombre y vuelve a intentarlo.',
    ],
    [
      { code: '23514', message: 'La cantidad debe ser mayor que cero.' },
      'Error al guardar: La cantidad debe ser mayor que cero.',
    ],
    [{ code: 'XX000', message: 'caída' }, 'Error al guardar: Verifica tu conexión y que estés autenticado'],
  ])('a failure %j reads %j', (error, text) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(saveErrorMessage(error)).toBe(text);
  });

  it('a balance that could not be read blocks counted exits with its reason', () => {
    const check = checkExitBalance(new Error('fetch failed'), {
      owner: 'El Álamo',
      loteName: 'Mautas',
      animalType: 'vacuno',
      sex: 'hembra',
      quantity: 1,
    });
    expect(check.blocked).toBe(true);
    expect(check.message).toContain('fetch failed');
    expect(check.message).not.toContain('Saldo insuficiente');
  });
});

describe('a move between lots', () => {
  it('turns the edited movement into the outgoing half and adds the incoming one', () => {
    const base = { date: '10/03/2026', quantity: 4, owner: '', observation: 'n' };
    const [out, into] = lotMoveRecords(base, 'm1', 'A', 'B');
    expect(out).toMatchObject({
      id: 'm1',
      lote: 'A',
      action: 'Traslado (Salida)',
      observation: 'Traslado hacia B. n',
    });
    expect(into).toMatchObject({
      id: '',
      lote: 'B',
      action: 'Traslado (Entrada)',
      observation: 'Traslado desde A. n',
    });
    const stock = computeInventoryStock([into, out]);
    expect([stock.stock.get('A'), stock.stock.get('B'), stock.totalAnimals]).toEqual([-4, 4, 0]);
    expect(lotMoveRecords(base, 'm1', ' ', '')[1].lote).toBe('General');
  });
});
