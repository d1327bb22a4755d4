import { describe, expect, it } from 'vitest';
import { formatDbError, readInviteError } from './inviteErrors';

/** A failed function call as supabase-js gives it: an error carrying the response. */
const failure = (status: number, body: string | null, headers: Record<string, string> = {}) =>
  Object.assign(new Error('Edge Function returned a non-2xx status code'), {
    context: new Response(body, { status, headers }),
  });

describe('readInviteError', () => {
  it.each([
    [
      '429 with 30 in the body and its own words',
      failure(429, JSON.stringify({ error: 'Demasiadas', retry_after_seconds: 30 }), { 'Retry-After': '99' }),
      { message: 'Demasiadas', rateLimited: true, retryAfterSeconds: 30 },
    ],
    [
      '429 with 30 in the body only',
      failure(429, JSON.stringify({ retry_after_seconds: 30 })),
      { message: 'Limite alcanzado. Espera 30s.', rateLimited: true, retryAfterSeconds: 30 },
    ],
    [
      '429 with the header only',
      failure(429, '{}', { 'Retry-After': '45' }),
      { message: 'Limite alcanzado. Espera 45s.', rateLimited: true, retryAfterSeconds: 45 },
    ],
    [
      '429 with a wait of 0 in the body falls to the header',
      failure(429, JSON.stringify({ retry_after_seconds: 0 }), { 'Retry-After': '12' }),
      { message: 'Limite alcanzado. Espera 12s.', rateLimited: true, retryAfterSeconds: 12 },
    ],
    [
      '429 with neither',
      failure(429, 'no es json', { 'Retry-After': 'pronto' }),
      { message: 'Limite alcanzado. Espera 60s.', rateLimited: true, retryAfterSeconds: 60 },
    ],
    [
      'another status with an error',
      failure(409, JSON.stringify({ error: 'Esa dirección ya pertenece al equipo.' })),
      { message: 'Esa dirección ya pertenece al equipo.', rateLimited: false, retryAfterSeconds: 0 },
    ],
    [
      'another status with a body that is not JSON',
      failure(502, '<html>Bad gateway</html>'),
      { message: 'Edge Function returned a non-2xx status code', rateLimited: false, retryAfterSeconds: 0 },
    ],
    [
      'an error without a response',
      new Error('Failed to fetch'),
      { message: 'Failed to fetch', rateLimited: false, retryAfterSeconds: 0 },
    ],
    [
      'a value that is not an error',
      'boom',
      { message: 'Error desconocido', rateLimited: false, retryAfterSeconds: 0 },
    ],
  ])('%s', async (_case, error, expected) => {
    expect(await readInviteError(error)).toEqual(expected);
  });

  it('leaves the response unread for others', async () => {
    const error = failure(429, JSON.stringify({ retry_after_seconds: 5 }));
    await readInviteError(error);
    expect(await error.context.json()).toEqual({ retry_after_seconds: 5 });
  });

  it('falls back to the own message when reading the response fails', async () => {
    const context = {
      status: 429,
      headers: new Headers(),
      clone: () => {
        throw new Error('used');
      },
    };
    const error = Object.assign(new Error('sin respuesta'), { context });
    expect(await readInviteError(error)).toEqual({
      message: 'sin respuesta',
      rateLimited: false,
      retryAfterSeconds: 0,
    });
  });
});

describe('formatDbError', () => {
  it.each([
    ['an error', new Error('fallo'), 'fallo'],
    [
      'a database error with every part',
      { message: 'permission denied', code: '42501', details: 'tabla roles', hint: 'revisa' },
      'permission denied [42501] tabla roles hint: revisa',
    ],
    ['empty parts are left out', { message: 'sin datos', code: '', details: null, hint: '' }, 'sin datos'],
    ['a code alone', { code: 'PGRST301' }, '[PGRST301]'],
    ['an object with nothing to say', { status: 500 }, '{"status":500}'],
    ['a text', 'texto', 'texto'],
    ['a number', 42, 'Error desconocido'],
    ['nothing', undefined, 'Error desconocido'],
  ])('%s', (_case, error, expected) => {
    expect(formatDbError(error)).toBe(expected);
  });
});
