import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { heldSearches } from '@/core/testing/heldSearches';
import type { GenealogySearchHit } from '@/modules/GenealogyModule';
import { useFemaleSearch } from './useFemaleSearch';

const hit = (code: string, sex: string): GenealogySearchHit =>
  ({
    animal_id: `id-${code}`,
    code,
    display_name: null,
    sex,
    status: 'activo',
    animal_type: 'vacuno',
  }) as GenealogySearchHit;

function setup() {
  const { find, answer } = heldSearches<GenealogySearchHit>();
  const hook = renderHook(() => useFemaleSearch(find));
  return { hook, find, answer };
}

describe('the search for a female to open a lactation', () => {
  it.each([
    ['the newer answer comes last', ['', 'N-']],
    ['the empty text answers after the typed one', ['N-', '']],
  ])('shows the females of the typed text when %s', async (_, order) => {
    const { hook, find, answer } = setup();
    // A click into the field asks for the empty text; typing asks for "N-" at once.
    act(() => void hook.result.current.search(''));
    act(() => hook.result.current.change('N-'));
    expect(find.mock.calls.map(([term]) => term)).toEqual(['', 'N-']);
    for (const term of order) await answer(term, term ? [hit('N-7', 'hembra'), hit('N-8', 'macho')] : []);
    expect(hook.result.current.text).toBe('N-');
    expect(hook.result.current.results.map((h) => h.code)).toEqual(['N-7']);
  });

  it('keeps the newer list when an earlier search fails late', async () => {
    const { hook, answer } = setup();
    act(() => hook.result.current.change('N-'));
    act(() => hook.result.current.change('N-7'));
    await answer('N-7', [hit('N-7', 'hembra')]);
    await answer('N-', new Error('sin conexión'));
    expect(hook.result.current.results.map((h) => h.code)).toEqual(['N-7']);
  });

  it('drops an answer that arrives after the dialog closed', async () => {
    const { hook, answer } = setup();
    act(() => hook.result.current.change('N-'));
    act(() => hook.result.current.clear());
    await answer('N-', [hit('N-7', 'hembra')]);
    expect(hook.result.current.results).toEqual([]);
    expect(hook.result.current.text).toBe('');
  });

  it('asks nothing for a single character', () => {
    const { hook, find } = setup();
    act(() => hook.result.current.change('N'));
    expect(find).not.toHaveBeenCalled();
    expect(hook.result.current.text).toBe('N');
  });
});
