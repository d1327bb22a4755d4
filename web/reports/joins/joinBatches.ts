/** Ids per query of every join loader. */
export const JOIN_BATCH_SIZE = 500;

/** The ids without empties, each once, in first-seen order. */
export function distinctIds(ids: readonly (string | null | undefined)[]): string[] {
  return [...new Set(ids.filter((id): id is string => Boolean(id)))];
}

/**
 * Runs `query` over the ids in batches of 500, one after another, and joins their rows in order.
 * No ids, no query. The first failing batch fails the whole load.
 */
export async function inBatches<Row>(
  ids: readonly (string | null | undefined)[],
  query: (batch: string[]) => PromiseLike<{ data: Row[] | null; error: unknown }>,
): Promise<Row[]> {
  const unique = distinctIds(ids);
  const rows: Row[] = [];
  for (let start = 0; start < unique.length; start += JOIN_BATCH_SIZE) {
    const { data, error } = await query(unique.slice(start, start + JOIN_BATCH_SIZE));
    if (error) throw error;
    rows.push(...(data ?? []));
  }
  return rows;
}
