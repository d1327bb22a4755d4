/** Ids per query of every join loader. */
export const JOIN_BATCH_SIZE = 500;

/** The ids without empties, each once, in first-seen order. */
export function distinctIds(ids: readonly (string | null | undefined)[]): string[] {
  return [...new Set(ids.filter((id): id is string => Boolean(id)))];
}

/**
 * Runs `query` over the ids in batches of 500, all at once, and joins their rows in batch order.
 * No ids, no query. The first failing batch fails the whole load. (A batch costs the server no
 * more than a plain read of as many rows, so waiting for each before the next only added a round
 * trip per batch.)
 */
export async function inBatches<Row>(
  ids: readonly (string | null | undefined)[],
  query: (batch: string[]) => PromiseLike<{ data: Row[] | null; error: unknown }>,
): Promise<Row[]> {
  const unique = distinctIds(ids);
  const batches: string[][] = [];
  for (let start = 0; start < unique.length; start += JOIN_BATCH_SIZE) {
    batches.push(unique.slice(start, start + JOIN_BATCH_SIZE));
  }
  const answers = await Promise.all(
    batches.map(async (batch) => {
      const { data, error } = await query(batch);
      if (error) throw error;
      return data ?? [];
    }),
  );
  return answers.flat();
}
