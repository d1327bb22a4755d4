// Saves each row of the control sheet by itself 800 ms after its last change. Pending changes
// are kept per sheet date and animal, so a change typed on one day can never land on another;
// `flush` saves every waiting row at once, which the screen does before it reloads the rows,
// changes the date or is left, so nothing typed is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { saveBulkWeighings } from '../services/milkWeighingService';
import type { MilkControlRow, MilkWeighingRecord } from '../services/milkTypes';

export const AUTOSAVE_DELAY_MS = 800;
export const SAVED_MARK_MS = 2_000;
const MAX_LITERS = 99;

export type SheetField = 'am_liters' | 'pm_liters' | 'calf_size' | 'calf_present' | 'milking_type' | 'notes';
export type PendingChange = Partial<Pick<MilkControlRow, SheetField>> & {
  am_liters?: number | null;
  pm_liters?: number | null;
};
type SaveRows = (records: MilkWeighingRecord[]) => Promise<{ saved: number; errors: number }>;

const keyOf = (date: string, animalId: string) => `${date}|${animalId}`;

/** Litres the database takes: empty, or 0 to 99 in tenths. */
export function isValidLiters(value: number | null | undefined): boolean {
  if (value === null || value === undefined) return true;
  return (
    Number.isFinite(value) &&
    value >= 0 &&
    value <= MAX_LITERS &&
    Math.abs(value * 10 - Math.round(value * 10)) < 1e-9
  );
}

export function hasInvalidLiters(change: PendingChange): boolean {
  return !isValidLiters(change.am_liters) || !isValidLiters(change.pm_liters);
}

/** The value a cell shows: the pending one when there is one, else the row's own. */
export function shownValue<F extends SheetField>(
  row: MilkControlRow,
  change: PendingChange | undefined,
  field: F,
) {
  return change && field in change ? change[field] : row[field];
}

export interface ControlSheetAutosave {
  /** Pending changes of the shown sheet date, by animal id. */
  pending: Record<string, PendingChange>;
  saving: ReadonlySet<string>;
  saved: ReadonlySet<string>;
  handleChange: (animalId: string, field: SheetField, value: PendingChange[SheetField]) => void;
  /** Saves every waiting row now; true when all of them were saved. */
  flush: () => Promise<boolean>;
}

export function useControlSheetAutosave(
  rows: MilkControlRow[],
  date: string,
  onSaved: () => void,
  onRowSaved: (date: string, animalId: string, values: PendingChange) => void,
  save: SaveRows = saveBulkWeighings,
): ControlSheetAutosave {
  const [pendingAll, setPendingAll] = useState<Record<string, PendingChange>>({});
  const [saving, setSaving] = useState<ReadonlySet<string>>(new Set());
  const [saved, setSaved] = useState<ReadonlySet<string>>(new Set());
  const pendingRef = useRef(pendingAll);
  const rowsByKey = useRef(new Map<string, MilkControlRow>());
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());
  const savedTimers = useRef(new Map<string, ReturnType<typeof setTimeout>>());
  const callbacks = useRef({ onSaved, onRowSaved, save });
  callbacks.current = { onSaved, onRowSaved, save };

  const setPending = useCallback((next: Record<string, PendingChange>) => {
    pendingRef.current = next;
    setPendingAll(next);
  }, []);

  // The rows of a loaded date are the rows the changes of that date are saved against; an animal
  // no longer on the sheet (dried off, deleted) takes its pending change with it.
  useEffect(() => {
    const onSheet = new Set(rows.map((r) => r.animal_id));
    for (const row of rows) rowsByKey.current.set(keyOf(date, row.animal_id), row);
    const kept: Record<string, PendingChange> = {};
    let dropped = false;
    for (const [key, change] of Object.entries(pendingRef.current)) {
      const [day, animalId] = key.split('|');
      if (day === date && !onSheet.has(animalId)) {
        dropped = true;
        continue;
      }
      kept[key] = change;
    }
    if (dropped) setPending(kept);
  }, [rows, date, setPending]);

  const saveKey = useCallback(
    async (key: string): Promise<boolean> => {
      const timer = timers.current.get(key);
      if (timer) clearTimeout(timer);
      timers.current.delete(key);
      const change = pendingRef.current[key];
      const row = rowsByKey.current.get(key);
      if (!change || !row) return true;
      // Litres the forms would refuse stay pending and highlighted; they are never sent.
      if (hasInvalidLiters(change)) return false;
      const [day, animalId] = key.split('|');
      const sent: PendingChange = { ...change };
      const value = <F extends SheetField>(field: F) => shownValue(row, sent, field);
      const record: MilkWeighingRecord = {
        id: row.record_id ?? '',
        animal_id: row.animal_id,
        lactation_id: row.lactation_id,
        date: day,
        am_liters: value('am_liters') as number | null,
        pm_liters: value('pm_liters') as number | null,
        calf_size: value('calf_size') as string,
        calf_present: value('calf_present') as boolean,
        milking_type: value('milking_type') as string,
        notes: value('notes') as string | null,
      };
      setSaving((s) => new Set(s).add(animalId));
      let ok = false;
      try {
        const result = await callbacks.current.save([record]);
        ok = result.errors === 0;
      } catch {
        ok = false;
      }
      setSaving((s) => {
        const next = new Set(s);
        next.delete(animalId);
        return next;
      });
      if (!ok) return false;

      rowsByKey.current.set(key, { ...row, ...sent });
      const current = pendingRef.current[key];
      if (current) {
        // Only what was sent and has not changed since leaves the pending change.
        const rest: PendingChange = { ...current };
        for (const field of Object.keys(sent) as SheetField[]) {
          if (Object.is(rest[field], sent[field])) delete rest[field];
        }
        const next = { ...pendingRef.current };
        if (Object.keys(rest).length === 0) delete next[key];
        else next[key] = rest;
        setPending(next);
      }
      callbacks.current.onRowSaved(day, animalId, sent);
      setSaved((s) => new Set(s).add(animalId));
      const old = savedTimers.current.get(animalId);
      if (old) clearTimeout(old);
      savedTimers.current.set(
        animalId,
        setTimeout(() => {
          savedTimers.current.delete(animalId);
          setSaved((s) => {
            const next = new Set(s);
            next.delete(animalId);
            return next;
          });
        }, SAVED_MARK_MS),
      );
      callbacks.current.onSaved();
      return true;
    },
    [setPending],
  );

  const handleChange = useCallback(
    (animalId: string, field: SheetField, value: PendingChange[SheetField]) => {
      const key = keyOf(date, animalId);
      const row = rows.find((r) => r.animal_id === animalId);
      if (row && !rowsByKey.current.has(key)) rowsByKey.current.set(key, row);
      setPending({ ...pendingRef.current, [key]: { ...pendingRef.current[key], [field]: value } });
      const running = timers.current.get(key);
      if (running) clearTimeout(running);
      timers.current.set(
        key,
        setTimeout(() => {
          timers.current.delete(key);
          void saveKey(key);
        }, AUTOSAVE_DELAY_MS),
      );
    },
    [date, rows, saveKey, setPending],
  );

  const flush = useCallback(async () => {
    const keys = Object.keys(pendingRef.current);
    const results = await Promise.all(keys.map((key) => saveKey(key)));
    return results.every(Boolean);
  }, [saveKey]);

  // Leaving the screen saves what still waits instead of dropping it.
  useEffect(() => {
    const waits = timers.current;
    const marks = savedTimers.current;
    return () => {
      for (const t of waits.values()) clearTimeout(t);
      for (const t of marks.values()) clearTimeout(t);
      for (const key of Object.keys(pendingRef.current)) void saveKey(key);
    };
  }, [saveKey]);

  const pending: Record<string, PendingChange> = {};
  for (const [key, change] of Object.entries(pendingAll)) {
    const [day, animalId] = key.split('|');
    if (day === date) pending[animalId] = change;
  }
  return { pending, saving, saved, handleChange, flush };
}
