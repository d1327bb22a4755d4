import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { supabase } from '@/core/supabase';
import { getServiceContext, withHacienda } from '@/core/serviceContext';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { inventoryKeys } from './inventoryKeys';
import { distinctOwnerNames } from './ownerNames';
import { readAllRows } from '@/core/readAllRows';

/** Every owner name of the farm's ledger, one written form each. */
export async function loadInventoryOwnerNames(): Promise<string[]> {
  const { userId, haciendaId } = await getServiceContext();
  const rows = await readAllRows(async (from, to) => {
    const query = supabase
      .from('inventory_movements')
      .select('owner')
      .eq('user_id', userId)
      .is('deleted_at', null)
      .not('owner', 'is', null);
    const { data, error } = await withHacienda(query, haciendaId).order('id').range(from, to);
    return { data: data as { owner: string | null }[] | null, error };
  });
  return distinctOwnerNames(rows.map((row) => row.owner));
}

/** The owner names already used in the active farm's ledger; empty when they cannot be read. */
export function useInventoryOwners(): { owners: string[]; loading: boolean; refresh: () => void } {
  const { activeHaciendaId } = useHacienda();
  const queryClient = useQueryClient();
  const query = useQuery({
    queryKey: inventoryKeys.owners.list(activeHaciendaId),
    queryFn: () => loadInventoryOwnerNames().catch(() => [] as string[]),
    enabled: Boolean(activeHaciendaId),
  });
  const refresh = useCallback(
    () => void queryClient.invalidateQueries({ queryKey: inventoryKeys.owners.list(activeHaciendaId) }),
    [queryClient, activeHaciendaId],
  );
  return { owners: query.data ?? [], loading: query.isLoading, refresh };
}
