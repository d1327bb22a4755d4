// Reads every row of a query page by page, so that no server row cap can cut the answer short.

export const PAGE_ROWS = 1000;

interface PageResult<T> {
  data: T[] | null;
  error: unknown;
}

/**
 * Calls `page(from, to)` until a page comes back empty, or shorter than an earlier one (a server's
 * cap never shrinks, so a shorter page is the last); the first error is thrown. A server may cap a
 * page below the size asked for, so each page starts where the rows so far end.
 */
export async function readAllRows<T>(
  page: (from: number, to: number) => PromiseLike<PageResult<T>>,
  pageRows = PAGE_ROWS,
): Promise<T[]> {
  const rows: T[] = [];
  let longest = 0;
  for (;;) {
    const { data, error } = await page(rows.length, rows.length + pageRows - 1);
    if (error) throw error;
    const batch = data ?? [];
    rows.push(...batch);
    if (batch.length === 0 || batch.length < longest) return rows;
    longest = batch.length;
  }
}
