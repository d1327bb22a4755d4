// The cache keys of the inventory's own lists, one per farm under `all`.
export const inventoryKeys = {
  owners: {
    all: ['owners'] as const,
    list: (haciendaId: string | null) => [...inventoryKeys.owners.all, haciendaId] as const,
  },
};
