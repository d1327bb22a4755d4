import { useCallback } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { expenseKeys } from './expenseKeys';
import { checkOverdueExpenses, loadExpenses } from './expensesService';
import type { Expense } from './expenseTypes';

const EMPTY: Expense[] = [];

/** The farm's expenses through the query cache; each load marks overdue ones first. */
export function useExpenses() {
  const { activeHaciendaId } = useHacienda();
  const client = useQueryClient();
  const key = expenseKeys.farm(activeHaciendaId ?? null);
  const query = useQuery({
    queryKey: key,
    enabled: Boolean(activeHaciendaId),
    queryFn: async () => {
      try {
        await checkOverdueExpenses();
      } catch {
        // The list still loads when the overdue mark cannot be made.
      }
      return loadExpenses();
    },
  });
  const refresh = useCallback(() => client.invalidateQueries({ queryKey: key }), [client, key]);
  return {
    expenses: query.data ?? EMPTY,
    loading: query.isLoading,
    /** Set while the expenses could not be read: none are known, not zero. */
    failure: query.isError && !query.data ? query.error : null,
    retry: query.refetch,
    refresh,
  };
}
