import { afterEach, expect, it, vi } from 'vitest';
import { failureText, UNKNOWN_FAILURE } from './failureText';

afterEach(() => vi.restoreAllMocks());

it.each([
  ['our own error', new Error('Selecciona la madre de la lista.'), 'Selecciona la madre de la lista.'],
  [
    'our own SQL function’s text',
    { message: 'El lote ya no existe en esta finca.', code: 'P0001' },
    'El lote ya no existe en esta finca.',
  ],
  ['a plain text of ours', 'tiempo agotado', 'tiempo agotado'],
  [
    'a date the database refused',
    { message: 'invalid input syntax for type date: "12/03"', code: '22007' },
    /Revisa las fechas/,
  ],
  [
    'the same text passed on without its code',
    new Error('invalid input syntax for type date: ""'),
    /Revisa las fechas/,
  ],
  [
    'a malformed id',
    { message: 'invalid input syntax for type uuid: "x"', code: '22P02' },
    /formato esperado/,
  ],
  ['a refused right', { message: 'permission denied for table sales', code: '42501' }, /No tienes permiso/],
  [
    'a repeated code',
    { message: 'duplicate key value violates unique constraint "x"', code: '23505' },
    /Ya existe/,
  ],
  ['a lost connection', new TypeError('Failed to fetch'), /No hay conexión/],
  ['an unknown database code', { message: 'deadlock detected', code: '40P01' }, UNKNOWN_FAILURE],
  ['a record without a message', { code: 'x' }, UNKNOWN_FAILURE],
  ['nothing', undefined, UNKNOWN_FAILURE],
])('%s reads as a sentence a person can act on', (_name, error, shown) => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const text = failureText(error);
  if (shown instanceof RegExp) expect(text).toMatch(shown);
  else expect(text).toBe(shown);
  expect(text).not.toMatch(/invalid input|permission denied|duplicate key|\[object Object\]/);
});

it('logs what the database said, and shows the caller’s fallback when no rule fits', () => {
  const log = vi.spyOn(console, 'error').mockImplementation(() => {});
  const error = { message: 'deadlock detected', code: '40P01' };
  expect(failureText(error, 'No se pudo guardar la venta. Vuelve a intentarlo.')).toBe(
    'No se pudo guardar la venta. Vuelve a intentarlo.',
  );
  expect(log).toHaveBeenCalledWith(expect.any(String), error);
});
