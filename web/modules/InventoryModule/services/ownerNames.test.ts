import { describe, expect, it } from 'vitest';
import { animalTypeLabel, sexLabel } from '@/core/animals/ledgerLabels';
import { canonicalOwnerName, distinctOwnerNames, normalizeOwnerKey } from './ownerNames';

describe('owner names', () => {
  it.each([
    ['El  Álamo', 'el alamo'],
    ['  el alamo ', 'el alamo'],
    ['ÑANDÚ\tGrande', 'nandu grande'],
    ['', ''],
    [undefined, ''],
  ])('the key of %j is %j', (text, key) => {
    expect(normalizeOwnerKey(text)).toBe(key);
  });

  it.each([
    ['  el   alamo ', ['Terval', 'El Álamo'], 'El Álamo'],
    ['  el   alamo ', [], 'el alamo'],
    ['   ', ['El Álamo'], ''],
    ['Solmira 🐃', ['Solmira'], 'Solmira 🐃'],
    ['=cmd', [], '=cmd'],
  ])('%j with known %j is stored as %j', (typed, known, stored) => {
    expect(canonicalOwnerName(typed, known)).toBe(stored);
  });

  it('keeps the first written form per key, sorted, and skips blanks', () => {
    expect(distinctOwnerNames(['Terval', ' el  Álamo', null, '  ', 'EL ALAMO', 'Solmira'])).toEqual([
      'el Álamo',
      'Solmira',
      'Terval',
    ]);
  });
});

describe('ledger labels', () => {
  it.each([
    ['bufalo', 'macho', 'Búfalo', 'Macho'],
    ['bufalo', 'hembra', 'Búfala', 'Hembra'],
    ['bufalo', 'desconocido', 'Búfala', 'Mixto'],
    ['vacuno', 'macho', 'Toro', 'Macho'],
    ['vacuno', 'mixto', 'Vaca', 'Mixto'],
    [undefined, undefined, 'Vaca', 'Mixto'],
  ])('%s %s is %s / %s', (species, sex, type, label) => {
    expect(animalTypeLabel(species, sex)).toBe(type);
    expect(sexLabel(sex)).toBe(label);
  });
});
