import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { healthKeys } from './healthKeys';
import { deleteTreatment, loadTreatments, saveTreatment } from './treatmentsService';
import type { PlanTreatment } from './planTypes';

const NONE: PlanTreatment[] = [];

/** The health screen's cached access to the plan of the active farm. */
export function useTreatments() {
  const { activeHaciendaId } = useHacienda();
  const queryClient = useQueryClient();
  const key = healthKeys.treatments.list(activeHaciendaId);
  const query = useQuery({ queryKey: key, queryFn: loadTreatments, enabled: Boolean(activeHaciendaId) });
  const invalidate = () => queryClient.invalidateQueries({ queryKey: key });
  const saving = useMutation({ mutationFn: saveTreatment, onSuccess: invalidate });
  const removing = useMutation({ mutationFn: deleteTreatment, onSuccess: invalidate });
  const refresh = useCallback(
    () => queryClient.invalidateQueries({ queryKey: healthKeys.treatments.list(activeHaciendaId) }),
    [queryClient, activeHaciendaId],
  );
  return {
    treatments: query.data ?? NONE,
    loading: query.isLoading,
    /** Set while the plan could not be read: its rows are unknown, not none. */
    failure: query.isError && !query.data ? query.error : null,
    retry: query.refetch,
    error: query.error ?? saving.error ?? removing.error ?? null,
    save: saving.mutateAsync,
    remove: removing.mutateAsync,
    refresh,
  };
}
