// The cache keys of the sales list, one per farm.
export const salesKeys = {
  all: ['sales'] as const,
  list: (haciendaId: string | null) => [...salesKeys.all, haciendaId] as const,
};
