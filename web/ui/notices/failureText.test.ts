import { afterEach, expect, it, vi } from 'vitest';
import {
  classifyFailure,
  databaseRefusal,
  failureText,
  OFFLINE_TEXT,
  SESSION_ENDED_TEXT,
  sessionEnded,
  UNKNOWN_FAILURE,
  type FailureKind,
} from './failureText';

afterEach(() => vi.restoreAllMocks());

const FALLBACK = 'No se pudo guardar. Vuelve a intentarlo.';

it.each([
  // What the database or the gateway refuses in Spanish words reaches the person as it is.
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
    'a balance another exit spent',
    { code: 'P0001', message: 'Saldo insuficiente: quedan 3 en el lote.' },
    'Saldo insuficiente: quedan 3 en el lote.',
  ],
  [
    'a query stopped by the time-out',
    { code: '57014', message: 'La consulta tardó demasiado y se detuvo; no se cambió nada.' },
    'La consulta tardó demasiado y se detuvo; no se cambió nada.',
  ],
  [
    'a busy share of connections',
    { code: 'PGRST003', message: 'Hay demasiadas consultas tuyas en curso; espera unos segundos.' },
    'Hay demasiadas consultas tuyas en curso; espera unos segundos.',
  ],
  [
    "a fraction where a whole number goes, in the gateway's words",
    { code: '22P02', message: 'El valor "0.4" de litros no es válido: debe ser un número entero.' },
    'El valor "0.4" de litros no es válido: debe ser un número entero.',
  ],
  [
    "a required value missing, in the gateway's words",
    { code: '23502', message: 'Falta el valor de litros, que es obligatorio.' },
    'Falta el valor de litros, que es obligatorio.',
  ],
  // The page's own messages too.
  ['our own error', new Error('Selecciona la madre de la lista.'), 'Selecciona la madre de la lista.'],
  ['a plain text of ours', 'tiempo agotado', 'tiempo agotado'],
  // PostgreSQL's and the network's own words become a sentence that says what to do.
  [
    "a constraint's own text under a refusal code",
    { code: '23514', message: 'new row for relation "sales" violates check constraint "sales_litros_check"' },
    /Revisa las cifras/,
  ],
  [
    'the row rule',
    { code: '42501', message: 'new row violates row-level security policy for table "sales"' },
    /No tienes permiso/,
  ],
  [
    'a thrown database error',
    Object.assign(new Error('permission denied for table sales'), { code: '42501' }),
    /No tienes permiso/,
  ],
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
  [
    'a repeated code',
    { message: 'duplicate key value violates unique constraint "x"', code: '23505' },
    /Ya existe/,
  ],
  ['a lost connection', new TypeError('Failed to fetch'), /^Sin conexión con el servidor/],
  ['an ended session', new Error('No authenticated user'), /Vuelve a iniciar sesión/],
  ['a refusal code without words', { code: '23514', message: '  ' }, /Revisa las cifras/],
  [
    "a missing value in the database's own words",
    {
      code: '23502',
      message: 'null value in column "litros" of relation "sales" violates not-null constraint',
    },
    /Falta un dato obligatorio/,
  ],
  // Nothing more precise: the caller's fallback.
  ['a lost server', { code: 'XX000', message: 'caída' }, FALLBACK],
  ['an unknown database code', { message: 'deadlock detected', code: '40P01' }, FALLBACK],
  ['a record without a message', { code: 'x' }, FALLBACK],
  ['a message that is no text', { message: { detail: 1 } }, FALLBACK],
  ['nothing', undefined, FALLBACK],
])('%s reads as a sentence a person can act on', (_name, failure, shown) => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const text = failureText(failure, FALLBACK);
  if (shown instanceof RegExp) expect(text).toMatch(shown);
  else expect(text).toBe(shown);
  expect(text).not.toMatch(/invalid input|permission denied|duplicate key|violates|\[object Object\]/);
});

it('logs what the database said, and shows the general sentence without a fallback', () => {
  const log = vi.spyOn(console, 'error').mockImplementation(() => {});
  const failure = { message: 'deadlock detected', code: '40P01' };
  expect(failureText(failure)).toBe(UNKNOWN_FAILURE);
  expect(log).toHaveBeenCalledWith(expect.any(String), failure);
});

it('finds a refusal only in what the database said in words', () => {
  expect(databaseRefusal({ code: '23505', message: 'Ya existe un animal con el código A-1.' })).toBe(
    'Ya existe un animal con el código A-1.',
  );
  expect(databaseRefusal(new Error('La cantidad debe ser mayor que cero.'))).toBeNull();
  expect(
    databaseRefusal({ code: '23505', message: 'duplicate key value violates unique constraint' }),
  ).toBeNull();
});

// How the clients report a request that never got an answer, and an ended session.
const named = (name: string, message: string, extra: object = {}) =>
  Object.assign(new Error(message), { name, ...extra });

it.each<[string, unknown, FailureKind]>([
  ['a fetch the network refused', new TypeError('Failed to fetch'), 'offline'],
  [
    "a table read's error record",
    { message: 'TypeError: Failed to fetch', details: 'TypeError: Failed to fetch', hint: '', code: '' },
    'offline',
  ],
  ['the account check', named('AuthRetryableFetchError', '', { status: 0 }), 'offline'],
  [
    'an edge function',
    named('FunctionsFetchError', 'Failed to send a request to the Edge Function'),
    'offline',
  ],
  ['an account call that timed out', named('TimeoutError', 'signal timed out'), 'offline'],
  [
    'a service message wrapping it',
    new Error('Error cargando ventas: TypeError: Failed to fetch'),
    'offline',
  ],
  ['a save that found nobody signed in', sessionEnded(), 'session'],
  ['an expired token', { code: 'PGRST303', message: 'JWT expired' }, 'session'],
  ['an ended token', { code: 'PGRST301', message: 'JWT session has ended' }, 'session'],
  ['the client without a session', named('AuthSessionMissingError', 'Auth session missing!'), 'session'],
  ['a rule in Spanish', { code: '23514', message: 'Los litros deben ser mayor a 0' }, 'refusal'],
  ['our own message', new Error('Selecciona la madre de la lista.'), 'page'],
  [
    'a repeated code',
    { code: '23505', message: 'duplicate key value violates unique constraint' },
    'database',
  ],
  ['a failure nobody describes', { code: 'XX000', message: 'caída' }, 'unknown'],
])('%s is read as %s', (_name, failure, kind) => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const reading = classifyFailure(failure);
  expect(reading.kind).toBe(kind);
  if (kind === 'offline') expect(reading.text).toBe(OFFLINE_TEXT);
  if (kind === 'session') expect(reading.text).toBe(SESSION_ENDED_TEXT);
  // A lost connection never reads as a sign-in problem, nor an ended session as a raw English text.
  expect(reading.text ?? '').not.toMatch(/No autenticado|authenticated|session|JWT|fetch/i);
});
