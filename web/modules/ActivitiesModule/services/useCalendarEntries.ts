// One month's entries, cached per farm and month, and the changes that reload it.
import { useCallback, useMemo, useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { serviceContextOf } from '@/core/serviceContext';
import {
  archiveCalendarEntry,
  deleteCalendarEntry,
  loadCalendarMonth,
  restoreCalendarEntry,
  saveCalendarEntry,
} from './calendarService';
import type { CalendarEntry } from './calendarTypes';

const NO_ENTRIES: CalendarEntry[] = [];

export function useCalendarEntries(year: number, month: number) {
  const { activeHaciendaId } = useHacienda();
  const userId = useAuth().user?.id;
  const client = useQueryClient();
  const key = useMemo(
    () => ['calendarEntries', activeHaciendaId, year, month],
    [activeHaciendaId, year, month],
  );
  const query = useQuery({
    queryKey: key,
    // The signed-in account is known here: the read need not wait for a session read first.
    queryFn: () => loadCalendarMonth(year, month, userId ? serviceContextOf(userId) : undefined),
    enabled: Boolean(activeHaciendaId),
  });
  const reload = useCallback(() => client.invalidateQueries({ queryKey: key }), [client, key]);

  const [changeError, setChangeError] = useState<Error | null>(null);
  // Each change reloads the month and waits for it; a failure goes on to the caller.
  const handlers = { onSuccess: reload, onError: (error: Error) => setChangeError(error) };

  const saveMutation = useMutation({ mutationFn: saveCalendarEntry, ...handlers });
  const archiveMutation = useMutation({ mutationFn: archiveCalendarEntry, ...handlers });
  const restoreMutation = useMutation({ mutationFn: restoreCalendarEntry, ...handlers });
  const removeMutation = useMutation({ mutationFn: deleteCalendarEntry, ...handlers });

  return {
    entries: query.data ?? NO_ENTRIES,
    loading: query.isLoading,
    /** Set while the month could not be read: its entries are unknown, not none. */
    failure: query.isError && !query.data ? query.error : null,
    retry: query.refetch,
    error: (query.error ?? changeError) as Error | null,
    save: saveMutation.mutateAsync,
    archive: archiveMutation.mutateAsync,
    restore: restoreMutation.mutateAsync,
    remove: removeMutation.mutateAsync,
    refresh: reload,
  };
}
