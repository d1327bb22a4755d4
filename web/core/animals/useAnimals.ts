import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { useHacienda } from '../hacienda/useHacienda';
import { animalKeys } from './animalKeys';
import { loadAnimals } from './animalService';
import type { Animal } from './animalTypes';

const NO_ANIMALS: Animal[] = [];

export function useAnimals(options: { enabled?: boolean } = {}) {
  const { enabled = true } = options;
  const { activeHaciendaId } = useHacienda();
  const queryClient = useQueryClient();
  const query = useQuery({
    queryKey: animalKeys.list(activeHaciendaId),
    queryFn: loadAnimals,
    enabled: enabled && Boolean(activeHaciendaId),
  });
  const refresh = useCallback(() => {
    void queryClient.invalidateQueries({ queryKey: animalKeys.list(activeHaciendaId) });
  }, [queryClient, activeHaciendaId]);
  return {
    animals: query.data ?? NO_ANIMALS,
    loading: query.isLoading,
    error: query.error ?? null,
    /** Set while the herd could not be read: its animals are unknown, not none. */
    failure: query.isError && !query.data ? query.error : null,
    retry: query.refetch,
    refresh,
  };
}
