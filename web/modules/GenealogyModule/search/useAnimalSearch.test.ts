import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { heldSearches } from '@/core/testing/heldSearches';
import type { GenealogySearchHit } from '../services/genealogyService';
import { useAnimalSearch } from './useAnimalSearch';

const hit = (code: string) => ({ animal_id: `id-${code}`, code }) as GenealogySearchHit;

function setup() {
  const { find, answer } = heldSearches<GenealogySearchHit>();
  const hook = renderHook(() => useAnimalSearch(find));
  const type = (text: string) =>
    act(() => {
      hook.result.current.change(text);
      vi.advanceTimersByTime(300);
    });
  const codes = () => hook.result.current.hits.map((h) => h.code);
  return { hook, find, type, answer, codes };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the genealogy screen's animal search", () => {
  it('asks once typing pauses, for the last text', () => {
    const { hook, find } = setup();
    act(() => {
      hook.result.current.change('V');
      vi.advanceTimersByTime(200);
      hook.result.current.change('V-1');
    });
    expect(find).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(300));
    expect(find.mock.calls.map(([term]) => term)).toEqual(['V-1']);
  });

  it.each([
    ['the newer answer comes last', ['V', 'V-1']],
    ['the older answer comes last', ['V-1', 'V']],
    ['the older search fails last', ['V-1', 'V!']],
  ])('shows the newer text’s animals when %s', async (_, order) => {
    const { type, answer, codes } = setup();
    type('V');
    type('V-1');
    for (const step of order) {
      if (step === 'V!') await answer('V', new Error('sin conexión'));
      else await answer(step, step === 'V' ? [hit('V-1'), hit('V-2')] : [hit('V-1')]);
    }
    expect(codes()).toEqual(['V-1']);
  });

  it('drops an answer that comes after an animal was chosen', async () => {
    const { hook, type, answer, codes } = setup();
    type('V');
    act(() => hook.result.current.clear());
    await answer('V', [hit('V-1')]);
    expect(codes()).toEqual([]);
    expect(hook.result.current.text).toBe('');
  });

  it('empties the list without asking when the text is erased', async () => {
    const { find, type, answer, codes } = setup();
    type('V');
    type('  ');
    await answer('V', [hit('V-1')]);
    expect(codes()).toEqual([]);
    expect(find).toHaveBeenCalledTimes(1);
  });

  it('says a search failed instead of finding no animal, and asks again on a retry', async () => {
    const { hook, find, type, answer, codes } = setup();
    type('V-1');
    const lost = new TypeError('Failed to fetch');
    await answer('V-1', lost);
    expect(codes()).toEqual([]);
    expect(hook.result.current.failure).toBe(lost);
    act(() => void hook.result.current.retry());
    expect(find).toHaveBeenCalledTimes(2);
    expect(hook.result.current.failure).toBeNull();
    await answer('V-1', [hit('V-1')]);
    expect(codes()).toEqual(['V-1']);
  });
});
