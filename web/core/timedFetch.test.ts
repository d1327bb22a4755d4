import { expect, it, vi } from 'vitest';
import { timedFetch } from './timedFetch';

it('gives account requests a deadline and leaves the others alone', async () => {
  const base = vi.fn<typeof fetch>(async () => new Response('{}'));
  const f = timedFetch(base, 1000);
  await f('http://127.0.0.1:54321/auth/v1/token?grant_type=password', { method: 'POST' });
  await f('http://127.0.0.1:54321/rest/v1/animals?select=*');
  const [auth, rest] = base.mock.calls.map((c) => c[1]);
  expect(auth?.signal).toBeInstanceOf(AbortSignal);
  expect(auth?.method).toBe('POST');
  expect(rest?.signal).toBeUndefined();
});

it('an account request that gets no answer fails when its time is up', async () => {
  const hanging = (_input: RequestInfo | URL, init?: RequestInit) =>
    new Promise<Response>((_resolve, reject) =>
      init?.signal?.addEventListener('abort', () => reject(init.signal!.reason)),
    );
  const f = timedFetch(hanging as typeof fetch, 20);
  await expect(f('http://x/auth/v1/user')).rejects.toMatchObject({ name: 'TimeoutError' });
});
