import { expect, it } from 'vitest';
import { failureText } from './failureText';

it.each([
  ['an error', new Error('sin conexión'), 'sin conexión'],
  ["a service's error record", { message: 'permission denied', code: '42501' }, 'permission denied'],
  ['a text', 'tiempo agotado', 'tiempo agotado'],
  ['nothing', undefined, 'undefined'],
  ['a record without a message', { code: 'x' }, '[object Object]'],
])('gives the text of %s', (_name, error, text) => {
  expect(failureText(error)).toBe(text);
});
