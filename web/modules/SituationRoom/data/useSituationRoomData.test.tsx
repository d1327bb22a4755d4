import { describe, expect, it } from 'vitest';
import { act, renderHook, waitFor } from '@testing-library/react';
import { useSituationRoomData } from './useSituationRoomData';
import type { SituationRoomData, SituationRoomOptions } from './situationTypes';

// Each call to the loader waits until the test settles it.
function controlledLoader() {
  const calls: { options: SituationRoomOptions; settle: (d: SituationRoomData | Error) => void }[] = [];
  const load = (options: SituationRoomOptions) =>
    new Promise<SituationRoomData>((resolve, reject) => {
      calls.push({ options, settle: (d) => (d instanceof Error ? reject(d) : resolve(d)) });
    });
  return { calls, load };
}
const tagged = (tag: string) => ({ context: { lastUpdated: tag } }) as unknown as SituationRoomData;
const shown = (state: ReturnType<typeof useSituationRoomData>['state']) =>
  state.status === 'ready' ? [state.data.context.lastUpdated, state.refreshing] : [state.status];

describe('useSituationRoomData', () => {
  it('keeps the newest load when an older one resolves after it', async () => {
    const { calls, load } = controlledLoader();
    const { result, rerender } = renderHook(
      ({ period }) => useSituationRoomData({ kpiPeriod: period }, load),
      {
        initialProps: { period: '7d' },
      },
    );
    expect(result.current.state).toEqual({ status: 'loading' });
    await act(async () => calls[0].settle(tagged('first')));
    expect(shown(result.current.state)).toEqual(['first', false]);

    rerender({ period: '30d' });
    rerender({ period: '90d' });
    await waitFor(() => expect(calls).toHaveLength(3));
    expect(calls.map((c) => c.options.kpiPeriod)).toEqual(['7d', '30d', '90d']);
    expect(shown(result.current.state)).toEqual(['first', true]);

    await act(async () => calls[2].settle(tagged('newest')));
    await act(async () => calls[1].settle(tagged('older')));
    expect(shown(result.current.state)).toEqual(['newest', false]);
  });

  it('shows the error of a failed load and leaves it until a retry ends', async () => {
    const { calls, load } = controlledLoader();
    const { result } = renderHook(() => useSituationRoomData({}, load));
    const lost = new TypeError('Failed to fetch');
    await act(async () => calls[0].settle(lost));
    expect(result.current.state).toEqual({ status: 'error', failure: lost });
    let retry: Promise<void> = Promise.resolve();
    act(() => {
      retry = result.current.refresh();
    });
    expect(result.current.state).toEqual({ status: 'error', failure: lost });
    await act(async () => {
      calls[1].settle(tagged('back'));
      await retry;
    });
    expect(shown(result.current.state)).toEqual(['back', false]);
  });

  it('drops an outcome that arrives after the screen went away', async () => {
    const { calls, load } = controlledLoader();
    const { result, unmount } = renderHook(() => useSituationRoomData({}, load));
    unmount();
    await act(async () => calls[0].settle(tagged('late')));
    expect(result.current.state).toEqual({ status: 'loading' });
  });
});
