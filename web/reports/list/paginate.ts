export function paginate<T>(items: T[], pageSize: number, page: number) {
  const totalPages = Math.max(1, Math.ceil(items.length / pageSize));
  const safePage = Math.max(1, Math.min(page, totalPages));
  const start = (safePage - 1) * pageSize;
  return { items: items.slice(start, start + pageSize), totalPages, safePage };
}

export type PageEntry = number | '…';

/** Every page up to seven; beyond that the first, the last and the neighbours of the current one. */
export function pageEntries(page: number, totalPages: number): PageEntry[] {
  if (totalPages <= 7) return Array.from({ length: totalPages }, (_, i) => i + 1);
  const entries: PageEntry[] = [1];
  if (page > 3) entries.push('…');
  for (let p = Math.max(2, page - 1); p <= Math.min(totalPages - 1, page + 1); p++) entries.push(p);
  if (page < totalPages - 2) entries.push('…');
  entries.push(totalPages);
  return entries;
}
