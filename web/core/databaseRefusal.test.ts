import { describe, expect, it } from 'vitest';
import { databaseRefusal, failureText } from './databaseRefusal';

describe('what the page says of a failed write', () => {
  it.each([
    [
      'a rule in words',
      { code: '23514', message: 'Los litros deben ser mayor a 0' },
      'Los litros deben ser mayor a 0',
    ],
    [
      'a function refusal',
      { code: '22023', message: 'La madre debe ser una hembra.' },
      'La madre debe ser una hembra.',
    ],
    [
      "a constraint's own text",
      {
        code: '23514',
        message: 'new row for relation "sales" violates check constraint "sales_litros_check"',
      },
      'FALLBACK',
    ],
    [
      'the row rule',
      { code: '42501', message: 'new row violates row-level security policy for table "sales"' },
      'FALLBACK',
    ],
    ['a lost server', { code: 'XX000', message: 'caída' }, 'FALLBACK'],
    ['a refusal code without words', { code: '23514', message: '  ' }, 'FALLBACK'],
    ["the page's own message", new Error('No hay hacienda activa'), 'No hay hacienda activa'],
    [
      'a thrown database error',
      Object.assign(new Error('permission denied for table sales'), { code: '42501' }),
      'FALLBACK',
    ],
    ['nothing', null, 'FALLBACK'],
  ])('%s', (_case, failure, text) => {
    expect(failureText(failure, 'FALLBACK')).toBe(text);
  });

  it('finds no refusal in a page error', () => {
    expect(databaseRefusal(new Error('La cantidad debe ser mayor que cero.'))).toBeNull();
  });
});
