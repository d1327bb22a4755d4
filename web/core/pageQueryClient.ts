import { createQueryClient } from './queryClient';

/**
 * The page's one query cache. The shell hands it to the query provider; services that are not
 * components (such as `invalidateAnimals`) mark its queries stale through it.
 */
export const pageQueryClient = createQueryClient();
