// The cache keys of the animal lists: every list sits under `all`, so a write that changes animals
// reloads the lists of every farm with one invalidation.
export const animalKeys = {
  all: ['animals'] as const,
  list: (haciendaId: string | null) => [...animalKeys.all, haciendaId] as const,
};
