// Every copy of farm data the screens keep between loads: the query cache, the shared animal list
// and the stores of the screens that keep their own. An import, a duplicate clean-up or the
// removal of the example data changes rows under all of them; dropping them together makes every
// screen's next look read the database.
import type { QueryClient } from '@tanstack/react-query';
import { queryClient } from './queryClient';
import { clearAnimalCache } from './animals/animalCache';

const droppers = new Set<() => void>();

/** A screen's own store joins the drop; the returned function leaves it again. */
export function onFarmDataCachesDropped(drop: () => void): () => void {
  droppers.add(drop);
  return () => droppers.delete(drop);
}

/**
 * Drops every cached copy of farm data. Queries on screen load again at once; the others load
 * when next shown.
 */
export function dropFarmDataCaches(client: QueryClient = queryClient): void {
  clearAnimalCache();
  for (const drop of droppers) {
    try {
      drop();
    } catch (error) {
      console.error('Could not drop a screen cache:', error);
    }
  }
  client.resetQueries().catch((error: unknown) => console.error('Reloading the screens failed:', error));
}
