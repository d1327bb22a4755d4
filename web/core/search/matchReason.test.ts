import { describe, expect, it } from 'vitest';
import type { Animal } from '../animals/animalTypes';
import { matchReason } from './matchReason';

const animal = {
  code: 'AR-1',
  display_name: 'Rosa',
  practical_code: 'P1',
  chip_code: '900',
  breed: 'Murrah',
  color_markings: 'Negra',
  physical_marks: 'Oreja rota',
  current_lote: 'Secas',
} as Animal;

describe('matchReason', () => {
  it.each([
    ['rosa', null],
    ['p1', null],
    ['900', 'Chip: 900'],
    ['murr', 'Raza: Murrah'],
    ['negr', 'Color: Negra'],
    ['rota', 'Marcas: Oreja rota'],
    ['seca', 'Lote: Secas'],
    ['zzz', null],
  ])('%j gives %j', (typed, expected) => {
    expect(matchReason(animal, typed)).toBe(expected);
  });
});
