import { describe, expect, it } from 'vitest';
import { demoDataIdsKey, hasDemoDataIn, loteTipoOf, type DemoStorage } from './demoDataStore';

const storageWith = (raw: string | null, throws = false): DemoStorage => ({
  getItem: () => {
    if (throws) throw new Error('storage refused');
    return raw;
  },
  setItem: () => undefined,
  removeItem: () => undefined,
});

describe('hasDemoData', () => {
  it.each([
    ['no record', null, false],
    ['a record that is not JSON', '{oops', false],
    [
      'only treatments listed (an insertion that stopped early)',
      JSON.stringify({ treatments: ['t1'] }),
      true,
    ],
    ['only empty lists', JSON.stringify({ sales: [], animals: [] }), false],
    ['a sale listed', JSON.stringify({ sales: ['s1'] }), true],
    ['an animal listed', JSON.stringify({ animals: ['a1'], sales: [] }), true],
    ['a list that is not a list', JSON.stringify({ animals: 'a1' }), false],
  ])('%s → %s', (_, raw, expected) => {
    expect(hasDemoDataIn(storageWith(raw), 'u1')).toBe(expected);
  });

  it('storage that refuses reads answers false', () => {
    expect(hasDemoDataIn(storageWith(null, true), 'u1')).toBe(false);
  });

  it('keys the record by user', () => {
    expect(demoDataIdsKey('u-9')).toBe('demo-data-ids:u-9');
  });
});

describe('the lote kind of a demo lote name', () => {
  it.each([
    ['Búfalas en Producción', 'produccion'],
    ['Vacas Secas', 'seca'],
    ['Becerros Búfalo', 'cria'],
    ['Crías', 'cria'],
    ['Novillas', 'custom'],
    ['Toros Reproductores', 'custom'],
  ])('%s → %s', (name, tipo) => expect(loteTipoOf(name)).toBe(tipo));
});
