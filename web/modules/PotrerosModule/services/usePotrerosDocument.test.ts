import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, renderHook, waitFor } from '@testing-library/react';
import { emptyPotrerosData, type LoadedPotreros, type PotrerosData } from './potreroTypes';

// Saves the test lets finish one by one, in the order they started.
const service = vi.hoisted(() => ({
  load: null as unknown as () => Promise<LoadedPotreros>,
  saved: [] as PotrerosData[],
  pending: [] as { doc: LoadedPotreros; finish: (fail?: Error) => void }[],
}));
vi.mock('./potrerosService', () => ({
  loadPotrerosData: () => service.load(),
  savePotrerosData: (doc: LoadedPotreros) =>
    new Promise<PotrerosData>((resolve, reject) => {
      service.pending.push({
        doc,
        finish: (fail) => {
          if (fail) return reject(fail);
          service.saved.push(doc.data);
          resolve({ ...doc.data, mapId: 'plano' });
        },
      });
    }),
}));

import { DRAG_SAVE_DELAY_MS, usePotrerosDocument } from './usePotrerosDocument';
import { createPotrero, movePotrero } from './potreroOperations';

const named = (d: PotrerosData) => d.potreros.map((p) => p.nombre);
const start = (): PotrerosData => ({
  ...emptyPotrerosData(),
  potreros: [{ id: 'p', nombre: 'Norte', color: '#22c55e', position: { x: 0, y: 0 } }],
});

async function mounted() {
  const hook = renderHook(() => usePotrerosDocument());
  await waitFor(() => expect(hook.result.current.loading).toBe(false));
  return hook;
}
// Lets the promises of the running work settle without waiting on timers.
const settle = () =>
  act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
const finishNow = async () => {
  await settle();
  expect(service.pending.length).toBeGreaterThan(0);
  await act(async () => service.pending.shift()!.finish());
};
const finishNext = async (fail?: Error) => {
  await waitFor(() => expect(service.pending.length).toBeGreaterThan(0));
  await act(async () => service.pending.shift()!.finish(fail));
};

beforeEach(() => {
  service.load = async () => ({ data: start(), loaded: true });
  service.saved = [];
  service.pending = [];
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the screen document', () => {
  it('runs a change asked during a save after it, on the document it left', async () => {
    const { result } = await mounted();
    let first!: Promise<unknown>;
    let second!: Promise<unknown>;
    act(() => {
      first = result.current.saveChange((d) => createPotrero(d, 'Sur', '#3b82f6'));
      second = result.current.saveChange((d) => createPotrero(d, 'Este', '#a855f7'));
    });
    await waitFor(() => expect(service.pending).toHaveLength(1));
    // The second waits while the first runs.
    await act(async () => undefined);
    expect(service.pending).toHaveLength(1);
    expect(named(service.pending[0].doc.data)).toEqual(['Norte', 'Sur']);
    await finishNext();
    await finishNext();
    await act(() => Promise.all([first, second]));
    expect(service.saved.map(named)).toEqual([
      ['Norte', 'Sur'],
      ['Norte', 'Sur', 'Este'],
    ]);
    expect(named(result.current.doc)).toEqual(['Norte', 'Sur', 'Este']);
    expect(result.current.doc.mapId).toBe('plano');
  });

  it('builds on the shown document when the save before failed', async () => {
    const { result } = await mounted();
    let outcomes!: Promise<unknown[]>;
    act(() => {
      outcomes = Promise.all([
        result.current.saveChange((d) => createPotrero(d, 'Sur', '#3b82f6')),
        result.current.saveChange((d) => createPotrero(d, 'Este', '#a855f7')),
      ]);
    });
    await finishNext(new Error('sin red'));
    await finishNext();
    const [failed] = await act(() => outcomes);
    expect(failed).toMatchObject({ status: 'failed' });
    expect(named(result.current.doc)).toEqual(['Norte', 'Este']);
  });

  it('keeps a move made during a save on the saved document', async () => {
    const { result } = await mounted();
    let saving!: Promise<unknown>;
    act(() => {
      saving = result.current.saveChange((d) => createPotrero(d, 'Sur', '#3b82f6'));
    });
    await waitFor(() => expect(service.pending).toHaveLength(1));
    act(() => void result.current.applyNow((d) => movePotrero(d, 'p', 4, 0)));
    await finishNext();
    await act(() => saving);
    expect(result.current.doc.potreros.map((p) => [p.nombre, p.position?.x])).toEqual([
      ['Norte', 4],
      ['Sur', undefined],
    ]);
  });

  it('saves drags once, after the last move, and drops that save when a change saves first', async () => {
    const { result } = await mounted();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    act(() => {
      result.current.dragTo((d) => movePotrero(d, 'p', 1, 0));
      vi.advanceTimersByTime(DRAG_SAVE_DELAY_MS - 1);
      result.current.dragTo((d) => movePotrero(d, 'p', 1, 0));
      vi.advanceTimersByTime(DRAG_SAVE_DELAY_MS - 1);
    });
    expect(service.pending).toHaveLength(0);
    act(() => void vi.advanceTimersByTime(1));
    await finishNow();
    expect(service.saved.map((d) => d.potreros[0].position)).toEqual([{ x: 2, y: 0 }]);

    act(() => {
      result.current.dragTo((d) => movePotrero(d, 'p', 1, 0));
      void result.current.saveChange((d) => createPotrero(d, 'Sur', '#3b82f6'));
    });
    await finishNow();
    act(() => void vi.advanceTimersByTime(DRAG_SAVE_DELAY_MS * 2));
    await settle();
    expect(service.pending).toHaveLength(0);
    expect(service.saved.map((d) => [d.potreros[0].position?.x, d.potreros.length])).toEqual([
      [2, 1],
      [3, 2],
    ]);
  });

  it('never saves a document whose load failed', async () => {
    service.load = async () => ({ data: emptyPotrerosData(), loaded: false });
    const { result } = await mounted();
    act(() => {
      void result.current.saveChange((d) => createPotrero(d, 'Sur', '#3b82f6'));
    });
    await waitFor(() => expect(service.pending).toHaveLength(1));
    expect(service.pending[0].doc.loaded).toBe(false);
  });
});
