// The cache keys of the documents screen's data, one per farm under `all`.
export const documentKeys = {
  all: ['documents'] as const,
  farm: (haciendaId: string | null) => [...documentKeys.all, haciendaId] as const,
};
