import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useControlSheetAutosave, type SheetField } from './useControlSheetAutosave';
import type { MilkControlRow, MilkWeighingRecord } from '../services/milkTypes';

vi.mock('../services/milkWeighingService', () => ({ saveBulkWeighings: vi.fn() }));

const row = (animal: string, extra: Partial<MilkControlRow> = {}): MilkControlRow => ({
  position: 1,
  animal_id: animal,
  lactation_id: `lac-${animal}`,
  animal_code: animal,
  animal_name: null,
  species: 'vacuno',
  dim: 12,
  am_liters: 0,
  pm_liters: 0,
  total_liters: 0,
  calf_size: 'sin_becerro',
  calf_present: false,
  milking_type: 'simple',
  notes: null,
  has_record: false,
  ...extra,
});

function setup(rows: MilkControlRow[], answer: () => Promise<{ saved: number; errors: number }>) {
  const save = vi.fn<(records: MilkWeighingRecord[]) => Promise<{ saved: number; errors: number }>>(answer);
  const onSaved = vi.fn();
  const onRowSaved = vi.fn();
  const hook = renderHook(
    ({ date }: { date: string }) => useControlSheetAutosave(rows, date, onSaved, onRowSaved, save),
    { initialProps: { date: '2025-03-10' } },
  );
  const change = (animal: string, field: SheetField, value: number | string | null) =>
    act(() => hook.result.current.handleChange(animal, field, value));
  return { hook, save, onSaved, onRowSaved, change };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the control sheet autosave', () => {
  it('sends AM and PM typed within 800 ms as one record of the row, then marks it saved for 2 s', async () => {
    const { hook, save, onSaved, change } = setup(
      [row('V-1', { has_record: true, record_id: 'r1', am_liters: 3 })],
      async () => ({
        saved: 1,
        errors: 0,
      }),
    );
    change('V-1', 'am_liters', 12.5);
    await act(() => vi.advanceTimersByTimeAsync(500));
    change('V-1', 'pm_liters', 4);
    await act(() => vi.advanceTimersByTimeAsync(799));
    expect(save).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(save).toHaveBeenCalledTimes(1);
    expect(save.mock.calls[0][0]).toEqual([
      {
        id: 'r1',
        animal_id: 'V-1',
        lactation_id: 'lac-V-1',
        date: '2025-03-10',
        am_liters: 12.5,
        pm_liters: 4,
        calf_size: 'sin_becerro',
        calf_present: false,
        milking_type: 'simple',
        notes: null,
      },
    ]);
    expect(hook.result.current.pending).toEqual({});
    expect(hook.result.current.saved.has('V-1')).toBe(true);
    expect(onSaved).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    expect(hook.result.current.saved.has('V-1')).toBe(false);
  });

  it('keeps a refused save pending, with no mark and no reload', async () => {
    const { hook, onSaved, change } = setup([row('V-1')], async () => ({ saved: 0, errors: 1 }));
    change('V-1', 'am_liters', 7);
    await act(() => vi.advanceTimersByTimeAsync(800));
    expect(hook.result.current.pending).toEqual({ 'V-1': { am_liters: 7 } });
    expect(hook.result.current.saved.size).toBe(0);
    expect(onSaved).not.toHaveBeenCalled();
  });

  it.each([150, -1, 12.34])('never sends %d litres and keeps it pending', async (liters) => {
    const { hook, save, change } = setup([row('V-1')], async () => ({ saved: 1, errors: 0 }));
    change('V-1', 'am_liters', liters);
    await act(() => vi.advanceTimersByTimeAsync(800));
    let all = true;
    await act(async () => {
      all = await hook.result.current.flush();
    });
    expect(all).toBe(false);
    expect(save).not.toHaveBeenCalled();
    expect(hook.result.current.pending['V-1']).toEqual({ am_liters: liters });
  });

  it('saves waiting rows at once on flush, under the date they were typed on', async () => {
    const { hook, save, change } = setup([row('V-1'), row('V-2')], async () => ({ saved: 1, errors: 0 }));
    change('V-1', 'am_liters', 9);
    change('V-2', 'calf_size', 'grande');
    hook.rerender({ date: '2025-03-11' });
    await act(async () => {
      expect(await hook.result.current.flush()).toBe(true);
    });
    expect(save).toHaveBeenCalledTimes(2);
    expect(save.mock.calls.map(([[r]]) => [r.animal_id, r.date, r.am_liters, r.calf_size])).toEqual([
      ['V-1', '2025-03-10', 9, 'sin_becerro'],
      ['V-2', '2025-03-10', 0, 'grande'],
    ]);
    await act(() => vi.advanceTimersByTimeAsync(800));
    expect(save).toHaveBeenCalledTimes(2);
  });

  it('keeps a change typed while its row saves, and saves it after its own wait', async () => {
    let finish: (value: { saved: number; errors: number }) => void = () => {};
    const { hook, save, change } = setup(
      [row('V-1')],
      () =>
        new Promise((resolve) => {
          finish = resolve;
        }),
    );
    change('V-1', 'am_liters', 5);
    await act(() => vi.advanceTimersByTimeAsync(800));
    expect(hook.result.current.saving.has('V-1')).toBe(true);
    change('V-1', 'am_liters', 6);
    await act(async () => finish({ saved: 1, errors: 0 }));
    expect(hook.result.current.pending).toEqual({ 'V-1': { am_liters: 6 } });
    await act(() => vi.advanceTimersByTimeAsync(800));
    expect(save).toHaveBeenCalledTimes(2);
    expect(save.mock.calls[1][0][0].am_liters).toBe(6);
  });

  it('saves what still waits when the screen is left', async () => {
    const { hook, save, change } = setup([row('V-1')], async () => ({ saved: 1, errors: 0 }));
    change('V-1', 'pm_liters', 3.5);
    hook.unmount();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(save).toHaveBeenCalledTimes(1);
    expect(save.mock.calls[0][0][0]).toMatchObject({ pm_liters: 3.5, am_liters: 0 });
  });
});
