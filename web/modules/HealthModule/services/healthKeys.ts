// The cache keys of the health plan's lists, one per farm under `all`.
export const healthKeys = {
  treatments: {
    all: ['treatments'] as const,
    list: (haciendaId: string | null) => [...healthKeys.treatments.all, haciendaId] as const,
  },
};
