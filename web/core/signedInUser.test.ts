import { afterEach, expect, it, vi } from 'vitest';
import { classifyFailure } from '@/ui/notices/failureText';

const confirmUser = vi.hoisted(() => vi.fn());
vi.mock('./hacienda/haciendaRemote', () => ({ confirmUser }));

import { requireSignedInUserId } from './signedInUser';

afterEach(() => vi.restoreAllMocks());

const unreachable = Object.assign(new Error('Failed to fetch'), { name: 'AuthRetryableFetchError' });

it.each([
  ['a user the server confirms', () => Promise.resolve({ id: 'u-1' }), 'u-1'],
  ['nobody signed in', () => Promise.resolve(null), 'session'],
  ['a check that cannot reach the server', () => Promise.reject(unreachable), 'offline'],
])('%s', async (_name, answer, outcome) => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  confirmUser.mockImplementation(answer);
  const result = await requireSignedInUserId().then(
    (id) => id,
    (failure: unknown) => classifyFailure(failure).kind,
  );
  expect(result).toBe(outcome);
});
