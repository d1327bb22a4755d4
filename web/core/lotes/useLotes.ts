import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { useHacienda } from '../hacienda/useHacienda';
import { DEFAULT_LOTE_NAMES } from './defaultLoteNames';
import { loteKeys } from './loteKeys';
import { listLotes } from './loteService';
import type { Lote } from './loteTypes';

interface LotesResult {
  lotes: Lote[];
  loteNames: string[];
}

const NOTHING_YET: LotesResult = { lotes: [], loteNames: [] };

/** The lots of the active farm, or the default names when they cannot be read. */
export async function loadLotesForPickers(): Promise<LotesResult> {
  try {
    const lotes = await listLotes();
    return { lotes, loteNames: lotes.map((lote) => lote.nombre) };
  } catch {
    return { lotes: [], loteNames: [...DEFAULT_LOTE_NAMES] };
  }
}

export function useLotes() {
  const { activeHaciendaId } = useHacienda();
  const queryClient = useQueryClient();
  const query = useQuery({
    queryKey: loteKeys.list(activeHaciendaId),
    queryFn: loadLotesForPickers,
    enabled: Boolean(activeHaciendaId),
  });
  // Settles when the list has reloaded, for callers that must read the fresh one.
  const refresh = useCallback(
    () => queryClient.invalidateQueries({ queryKey: loteKeys.list(activeHaciendaId) }),
    [queryClient, activeHaciendaId],
  );
  const result = query.data ?? NOTHING_YET;
  return { lotes: result.lotes, loteNames: result.loteNames, loading: query.isLoading, refresh };
}
