import { describe, expect, it } from 'vitest';
import { computeInventoryStock, resolveStockLote, topLoteCards } from './inventoryStock';
import { movementSign } from './movementSign';
import type { InventoryMovementRecord } from './inventoryTypes';

function mv(
  action: string,
  quantity: number,
  lote: string,
  owner = '',
  weight?: number,
): InventoryMovementRecord {
  return { id: 'm', date: '01/01/2026', quantity, lote, owner, action, observation: '', weight };
}

describe('movementSign', () => {
  it.each([
    ['Entrada', 1],
    ['Salida', -1],
    ['Muerte', -1],
    ['Nacimiento', 1],
    ['Traslado (Entrada)', 1],
    ['Traslado (Salida)', -1],
    ['ENTRADA', 1],
    ['SALIDA', -1],
    ['', 0],
    [undefined, 0],
    ['Ajuste', 0],
    ['Muertes', 0],
    [' Nacimiento', 0],
    ['entrada y salida', 1],
  ] as const)('%j counts %i', (action, sign) => {
    expect(movementSign(action)).toBe(sign);
  });
});

describe('resolveStockLote', () => {
  it.each([
    ['bufalo', 'Bufalos'],
    ['BUFALOS', 'Bufalos'],
    ['Bufalo', 'Bufalos'],
    ['mautas', 'Mautas'],
    ['vaca seca', 'vaca seca'],
    ['Búfalos', 'Búfalos'],
    ['becerros de cría', 'Becerros de Cría'],
    ['Becerro de Cría', 'Becerro de Cría'],
    ['Potrero 4', 'Potrero 4'],
  ])('%s counts under %s', (lote, name) => {
    expect(resolveStockLote(lote)).toBe(name);
  });
});

describe('computeInventoryStock', () => {
  it('an empty ledger has a zero total, the fixed lots at 0 and no owner', () => {
    const result = computeInventoryStock([]);
    expect(result.totalAnimals).toBe(0);
    expect([...result.stock.keys()].slice(-2)).toEqual(['Vacuno', 'Por Nacer']);
    expect(result.stock.size).toBe(11);
    expect(result.medianeria.size).toBe(0);
    expect(topLoteCards(result.stock)).toEqual([]);
  });

  it('meets an entry into "bufalo" and an exit from "Bufalos" under one lot and owner', () => {
    const result = computeInventoryStock([mv('Entrada', 3, 'bufalo'), mv('Salida', 1, 'Bufalos')]);
    expect(result.stock.get('Bufalos')).toBe(2);
    expect(result.medianeria.get('Propias')?.animals.get('Bufalos')).toBe(2);
    expect(result.totalAnimals).toBe(2);
  });

  it('skips actions without a sign entirely, even for a new owner and lot', () => {
    const result = computeInventoryStock([mv('Ajuste', 9, 'Nuevo', 'Otro')]);
    expect(result.stock.has('Nuevo')).toBe(false);
    expect(result.medianeria.size).toBe(0);
  });

  it('keys owners by trimmed text, "Propias" when empty, accents and case apart', () => {
    const result = computeInventoryStock([
      mv('Entrada', 1, 'Mautas', ''),
      mv('Entrada', 1, 'Mautas', '  Terval  '),
      mv('Entrada', 1, 'Mautas', 'Álamo'),
      mv('Entrada', 1, 'Mautas', 'álamo'),
    ]);
    expect([...result.medianeria.keys()]).toEqual(['Propias', 'Terval', 'Álamo', 'álamo']);
  });

  it('counts "Vacuno" in the total and its owner but never as a card', () => {
    const result = computeInventoryStock([mv('Entrada', 5, 'Vacuno', 'Terval')]);
    expect(result.totalAnimals).toBe(5);
    expect(result.medianeria.get('Terval')?.animals.get('Vacuno')).toBe(5);
    expect(topLoteCards(result.stock)).toEqual([]);
  });

  it('signs weights per owner and lets counts go negative', () => {
    const result = computeInventoryStock([
      mv('Entrada', 2, 'Mautas', 'Terval', 800),
      mv('Salida', 5, 'Mautas', 'Terval', 300),
      mv('Entrada', 1, '', 'Terval'),
    ]);
    const terval = result.medianeria.get('Terval')!;
    expect(terval.totalKg).toBe(500);
    expect(terval.animals.get('Mautas')).toBe(-3);
    expect(terval.animals.get('General')).toBe(1);
  });
});

describe('topLoteCards', () => {
  it('keeps the five largest lots above 0, ties in map order, long names cut', () => {
    const { stock } = computeInventoryStock([
      mv('Entrada', 4, 'Mautas de levante largas'),
      mv('Entrada', 2, 'Mautos'),
      mv('Entrada', 2, 'Vacas Secas'),
      mv('Entrada', 3, 'Bufalas'),
      mv('Entrada', 9, 'Bucerros'),
      mv('Entrada', 1, 'Becerraje 2da'),
      mv('Entrada', 1, 'Potrero'),
      mv('Salida', 1, 'Potrero'),
    ]);
    expect(topLoteCards(stock).map((card) => [card.label, card.count])).toEqual([
      ['Bucerros', 9],
      ['Mautas de le…', 4],
      ['Bufalas', 3],
      ['Vacas Secas', 2],
      ['Mautos', 2],
    ]);
  });
});
