// The cache keys of the lot lists, one per farm under `all`.
export const loteKeys = {
  all: ['lotes'] as const,
  list: (haciendaId: string | null) => [...loteKeys.all, haciendaId] as const,
};
