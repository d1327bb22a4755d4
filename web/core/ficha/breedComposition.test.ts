import { describe, expect, it } from 'vitest';
import { breedColor, checkBreedRows, formatBreedPercent } from './breedComposition';

describe('formatBreedPercent', () => {
  it.each([
    [50, '50.0'],
    [12.5, '12.5'],
    [33.33333, '33.3333'],
    [100, '100.0'],
    [99.99, '99.99'],
    [0.00004, '0.0'],
  ])('%s → %s', (value, text) => {
    expect(formatBreedPercent(value)).toBe(text);
  });
});

const rows = (...pairs: [string, string][]) =>
  pairs.map(([breed_name, percentage]) => ({ breed_name, percentage }));

describe('the breed editor checks', () => {
  it.each([
    ['50 / 50', rows(['Brahman', '50'], ['Gyr', '50'])],
    ['50 / 49.9995 (off by 0.0005)', rows(['Brahman', '50'], ['Gyr', '49.9995'])],
    ['a decimal comma', rows(['Brahman', '50,5'], ['Gyr', '49.5'])],
  ])('saves %s', (_case, drafts) => {
    expect(checkBreedRows(drafts).ok).toBe(true);
  });

  it.each([
    ['50 / 49.99', rows(['Brahman', '50'], ['Gyr', '49.99']), 'La suma debe ser 100%. Actual: 99.99%'],
    ['100 / 0', rows(['Brahman', '100'], ['Gyr', '0']), 'Todos los porcentajes deben ser mayores a 0'],
    ['105 / -5', rows(['Brahman', '105'], ['Gyr', '-5']), 'Todos los porcentajes deben ser mayores a 0'],
    ['1e3', rows(['Brahman', '1e3']), 'La suma debe ser 100%. Actual: 1000.0%'],
    ['"abc"', rows(['Brahman', 'abc']), 'Los porcentajes deben ser números, como 50 o 12.5'],
    ['only a name without percent', rows(['Brahman', ''], ['', '']), 'Agrega al menos una raza'],
    ['only spaces', rows(['  ', ' 100 ']), 'Agrega al menos una raza'],
  ])('refuses %s', (_case, drafts, error) => {
    expect(checkBreedRows(drafts)).toEqual({ ok: false, error });
  });

  it('drops half-filled rows and trims the names it keeps', () => {
    expect(checkBreedRows(rows([' "Holstein" 🐄 ', ' 100 '], ['Gyr', '']))).toEqual({
      ok: true,
      rows: [{ breed_name: '"Holstein" 🐄', percentage: 100 }],
    });
  });

  it('gives a ninth share the first colour again', () => {
    expect(breedColor(8)).toBe(breedColor(0));
    expect(breedColor(7)).not.toBe(breedColor(0));
  });
});
