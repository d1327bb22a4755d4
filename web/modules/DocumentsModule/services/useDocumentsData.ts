import { useCallback } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { documentKeys } from './documentKeys';
import { loadDocumentShelves, loadDocuments } from './documentsService';
import type { DocumentRecord, DocumentShelf } from './documentTypes';

const EMPTY_DOCS: DocumentRecord[] = [];
const EMPTY_SHELVES: DocumentShelf[] = [];

/** The active farm's documents and shelves, cached per farm; `refresh` loads them again. */
export function useDocumentsData() {
  const { activeHaciendaId } = useHacienda();
  const queryClient = useQueryClient();
  const query = useQuery({
    queryKey: documentKeys.farm(activeHaciendaId),
    queryFn: async () => {
      const [documents, shelves] = await Promise.all([loadDocuments(), loadDocumentShelves()]);
      return { documents, shelves };
    },
    enabled: !!activeHaciendaId,
  });
  const refresh = useCallback(
    () => queryClient.invalidateQueries({ queryKey: documentKeys.farm(activeHaciendaId) }),
    [queryClient, activeHaciendaId],
  );
  return {
    documents: query.data?.documents ?? EMPTY_DOCS,
    shelves: query.data?.shelves ?? EMPTY_SHELVES,
    loading: query.isLoading,
    /** Set while the archive could not be read: its documents are unknown, not none. */
    failure: query.isError && !query.data ? query.error : null,
    retry: query.refetch,
    refresh,
  };
}
