// Reads every matching row in pages: the hosted service caps one answer's rows, and a dashboard
// that stopped at the cap would undercount deaths and weighings on a large farm.

const PAGE_ROWS = 1000;

interface PageAnswer<T> {
  data: T[] | null;
  error: unknown;
  count?: number | null;
}

/** `page(from, to, first)` builds one ranged request; the first asks for the exact total too. */
export async function readAllPages<T>(
  page: (from: number, to: number, first: boolean) => PromiseLike<PageAnswer<T>>,
): Promise<T[]> {
  const rows: T[] = [];
  let total: number | null = null;
  for (;;) {
    const answer = await page(rows.length, rows.length + PAGE_ROWS - 1, total === null);
    if (answer.error) throw answer.error;
    const got = answer.data ?? [];
    if (total === null) total = answer.count ?? null;
    rows.push(...got);
    // The count says when everything is in; without one a short page does.
    if (got.length === 0) break;
    if (total !== null ? rows.length >= total : got.length < PAGE_ROWS) break;
  }
  return rows;
}
