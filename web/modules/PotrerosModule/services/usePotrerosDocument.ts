// The screen's document and its saves. Saves never overlap: a change waits for the running save
// and is applied to the document that save left. Drags and pin placements show at once; drags
// are saved 500 ms after the last move by one timer for both kinds.
import { useCallback, useEffect, useRef, useState } from 'react';
import { loadPotrerosData, savePotrerosData } from './potrerosService';
import { emptyPotrerosData, type LoadedPotreros, type PotrerosData } from './potreroTypes';

export const DRAG_SAVE_DELAY_MS = 500;

type Change = (doc: PotrerosData) => PotrerosData | null;
export type SaveOutcome =
  { status: 'saved'; doc: PotrerosData } | { status: 'unchanged' } | { status: 'failed'; error: unknown };

export function usePotrerosDocument() {
  const [shown, setShown] = useState<LoadedPotreros>({ data: emptyPotrerosData(), loaded: false });
  const [loading, setLoading] = useState(true);
  const current = useRef(shown);
  const queue = useRef<Promise<unknown>>(Promise.resolve());
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // Moves made while a save runs, replayed on the document that save returns.
  const movesDuringSave = useRef<Change[] | null>(null);

  const show = useCallback((next: LoadedPotreros) => {
    current.current = next;
    setShown(next);
  }, []);

  const load = useCallback(async () => {
    setLoading(true);
    show(await loadPotrerosData());
    setLoading(false);
  }, [show]);

  useEffect(() => {
    void load();
  }, [load]);

  const enqueue = useCallback(<T>(work: () => Promise<T>): Promise<T> => {
    const run = queue.current.then(work, work);
    queue.current = run.catch(() => undefined);
    return run;
  }, []);

  const afterSave = useCallback(
    (saved: PotrerosData) => {
      let next = saved;
      for (const move of movesDuringSave.current ?? []) next = move(next) ?? next;
      movesDuringSave.current = null;
      show({ data: next, loaded: true });
    },
    [show],
  );

  /** The save step: the change applied to the document as the previous save left it, then saved. */
  const saveChange = useCallback(
    (change: Change): Promise<SaveOutcome> =>
      enqueue(async () => {
        // This save carries every position already shown.
        if (timer.current) clearTimeout(timer.current);
        timer.current = null;
        const before = current.current;
        const changed = change(before.data);
        if (!changed) return { status: 'unchanged' } as const;
        movesDuringSave.current = [];
        try {
          const saved = await savePotrerosData({ data: changed, loaded: before.loaded });
          afterSave(saved);
          return { status: 'saved', doc: saved } as const;
        } catch (error) {
          console.error('Error saving potreros:', error);
          movesDuringSave.current = null;
          return { status: 'failed', error } as const;
        }
      }),
    [enqueue, afterSave],
  );

  /** Saves the shown document as it is; a failure is only logged and the shown positions stay. */
  const saveShown = useCallback(
    (): Promise<boolean> =>
      enqueue(async () => {
        const before = current.current;
        movesDuringSave.current = [];
        try {
          const saved = await savePotrerosData(before);
          const mapId = saved.mapId;
          movesDuringSave.current = null;
          show({ data: { ...current.current.data, mapId }, loaded: true });
          return true;
        } catch (error) {
          console.error('Error saving potreros:', error);
          movesDuringSave.current = null;
          return false;
        }
      }),
    [enqueue, show],
  );

  /** A change shown at once (a drag move, a pin); saved later by the caller. */
  const applyNow = useCallback(
    (change: Change) => {
      const next = change(current.current.data);
      if (!next) return false;
      movesDuringSave.current?.push(change);
      show({ ...current.current, data: next });
      return true;
    },
    [show],
  );

  const dragTo = useCallback(
    (change: Change) => {
      if (!applyNow(change)) return;
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        timer.current = null;
        void saveShown();
      }, DRAG_SAVE_DELAY_MS);
    },
    [applyNow, saveShown],
  );

  // A drag save still pending when the screen closes runs all the same.
  useEffect(
    () => () => {
      if (timer.current) {
        clearTimeout(timer.current);
        timer.current = null;
        void saveShown();
      }
    },
    [saveShown],
  );

  return {
    doc: shown.data,
    loaded: shown.loaded,
    failure: shown.failure,
    loading,
    reload: load,
    saveChange,
    saveShown,
    applyNow,
    dragTo,
  };
}
