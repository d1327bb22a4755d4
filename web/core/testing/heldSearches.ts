// A stand-in for a search service in unit tests: each search waits until the test answers it (with
// hits or a failure), so the answers can come back in any order.
import { act } from '@testing-library/react';
import { vi } from 'vitest';

export function heldSearches<Hit>() {
  const waiting = new Map<string, (answer: Hit[] | Error) => void>();
  const find = vi.fn(
    (term: string) =>
      new Promise<Hit[]>((resolve, reject) =>
        waiting.set(term, (answer) => (answer instanceof Error ? reject(answer) : resolve(answer))),
      ),
  );
  const answer = (term: string, found: Hit[] | Error) => act(async () => waiting.get(term)!(found));
  return { find, answer };
}
