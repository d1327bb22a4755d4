// The hidden origins of one user, followed across windows through the storage event.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { CALENDAR_ORIGINS, type EntryOrigin } from './calendarTypes';
import { readHiddenOrigins, visibilityKey, writeHiddenOrigins } from './calendarVisibility';

export function useCalendarVisibility(userId: string | null | undefined) {
  const [hidden, setHidden] = useState<Set<EntryOrigin>>(() =>
    userId ? readHiddenOrigins(userId) : new Set(),
  );

  useEffect(() => {
    if (!userId) {
      setHidden(new Set());
      return;
    }
    setHidden(readHiddenOrigins(userId));
    const onStorage = (event: StorageEvent) => {
      if (event.key === visibilityKey(userId) || event.key === null) setHidden(readHiddenOrigins(userId));
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, [userId]);

  const change = useCallback(
    (next: (current: Set<EntryOrigin>) => Set<EntryOrigin>) => {
      setHidden((current) => {
        const updated = next(current);
        if (userId) writeHiddenOrigins(userId, updated);
        return updated;
      });
    },
    [userId],
  );

  const toggle = useCallback(
    (origin: EntryOrigin) =>
      change((current) => {
        const updated = new Set(current);
        if (updated.has(origin)) updated.delete(origin);
        else updated.add(origin);
        return updated;
      }),
    [change],
  );
  const showAll = useCallback(() => change(() => new Set()), [change]);
  const hideAll = useCallback(() => change(() => new Set(CALENDAR_ORIGINS)), [change]);

  return useMemo(
    () => ({
      hidden,
      visible: CALENDAR_ORIGINS.filter((o) => !hidden.has(o)),
      toggle,
      showAll,
      hideAll,
      isVisible: (origin: EntryOrigin) => !hidden.has(origin),
    }),
    [hidden, toggle, showAll, hideAll],
  );
}
