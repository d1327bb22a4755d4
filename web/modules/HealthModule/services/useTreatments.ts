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
    error: query.error ?? saving.error ?? removing.error ?? null,
    save: saving.mutateAsync,
    remove: removing.mutateAsync,
    refresh,
  };
}
