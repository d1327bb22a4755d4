// The backup of the active farm written as it is read: each table page by page, each row made
// into its list's member, the document handed on in chunks. The page holds a page of rows and a
// chunk of text at a time, whatever the farm's size.
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import { BACKUP_LISTS, BACKUP_READ_ORDER } from './backupDocument';
import { BundleWriter, type TextSink } from './bundleWriter';
import type { Row } from './rowRules';

/** Rows asked for per request; a server cap below it only means more pages. */
export const BACKUP_PAGE_ROWS = 2000;

export const NO_ACTIVE_FARM = 'No hay una hacienda activa. Elige una hacienda y vuelve a intentar.';

export const unreadTablesMessage = (tables: string[]) =>
  `No se pudieron leer las tablas ${tables.join(', ')}. No se guardó ningún archivo; revisa la conexión y vuelve a intentar.`;

/** A failure whose message is for the user as it stands. */
export class BackupExportError extends Error {}

/** What an export reads: the user, the farm and how many rows each table holds. */
export interface BackupPlan {
  userId: string;
  haciendaId: string;
  rows: Map<string, number>;
  total: number;
}

export interface ExportProgress {
  rows: number;
  total: number;
}

/** Tables counted at the same time. */
const COUNT_CONCURRENCY = 4;

/** Tables without an owner column, read by the farm alone. */
const BY_FARM_ONLY = new Set(BACKUP_LISTS.filter((list) => list.byUser === false).map((list) => list.table));

/** The rows of the farm, and of the user where the table has an owner. */
const ofFarm = (table: string, select: string, userId: string, haciendaId: string, head = false) => {
  const query = supabase.from(table).select(select, head ? { count: 'exact', head: true } : undefined);
  return (BY_FARM_ONLY.has(table) ? query : query.eq('user_id', userId)).eq('hacienda_id', haciendaId);
};

/**
 * Who and what the export reads. Every table is counted first: one that cannot be read is named
 * before any file is opened (a list missing from a backup would pass for an empty one).
 */
export async function planBackup(): Promise<BackupPlan> {
  const { userId, haciendaId } = await getServiceContext();
  // Without a farm the reads would gather every farm of the user into one file.
  if (!haciendaId) throw new BackupExportError(NO_ACTIVE_FARM);
  const tables = BACKUP_READ_ORDER;
  const rows = new Map<string, number>();
  const unread: string[] = [];
  let next = 0;
  await Promise.all(
    Array.from({ length: COUNT_CONCURRENCY }, async () => {
      while (next < tables.length) {
        const table = tables[next++];
        try {
          const { count, error } = await ofFarm(table, 'id', userId, haciendaId, true);
          if (error) throw error;
          rows.set(table, count ?? 0);
        } catch {
          unread.push(table);
        }
      }
    }),
  );
  if (unread.length > 0) {
    const order = new Map(tables.map((t, i) => [t, i]));
    unread.sort((a, b) => order.get(a)! - order.get(b)!);
    throw new BackupExportError(unreadTablesMessage(unread));
  }
  return { userId, haciendaId, rows, total: [...rows.values()].reduce((a, b) => a + b, 0) };
}

/**
 * The table's rows of the user and farm, page by page in id order, each page asked for from the
 * last id of the one before (so a page far in costs what the first does), the next one already
 * on its way while the caller works on this one. Ends after a page shorter than an earlier one:
 * a server's cap never shrinks.
 */
export async function* tablePages(
  table: string,
  select: string,
  userId: string,
  haciendaId: string,
  pageRows = BACKUP_PAGE_ROWS,
): AsyncGenerator<Row[]> {
  const fetchPage = async (after: unknown): Promise<Row[]> => {
    let query = ofFarm(table, select, userId, haciendaId);
    if (after !== undefined) query = query.gt('id', after);
    const { data, error } = await query.order('id').limit(pageRows);
    if (error) throw error;
    return (data ?? []) as unknown as Row[];
  };
  let longest = 0;
  let next = fetchPage(undefined);
  for (;;) {
    const batch = await next;
    const last = batch.length === 0 || batch.length < longest;
    longest = Math.max(longest, batch.length);
    if (!last) {
      next = fetchPage(batch[batch.length - 1].id);
      // Awaited on the next turn; a caller that stops first must not leave it unhandled.
      next.catch(() => undefined);
    }
    if (batch.length > 0) yield batch;
    if (last) return;
  }
}

/**
 * Writes the document of `plan` built at `now` into `sink`. A table that fails to read throws a
 * BackupExportError naming it; a failure of the sink is passed on as it came.
 */
export async function writeBackup(
  plan: BackupPlan,
  sink: TextSink,
  now: Date,
  onProgress?: (progress: ExportProgress) => void,
): Promise<void> {
  const writer = new BundleWriter(sink);
  let done = 0;
  onProgress?.({ rows: 0, total: plan.total });
  await writer.begin(now);
  for (const list of BACKUP_LISTS) {
    await writer.openList(list.member);
    const pages = tablePages(list.table, list.select, plan.userId, plan.haciendaId);
    for (;;) {
      let page: IteratorResult<Row[]>;
      try {
        page = await pages.next();
      } catch {
        throw new BackupExportError(unreadTablesMessage([list.table]));
      }
      if (page.done) break;
      await writer.rows(page.value.map(list.toMember));
      done += page.value.length;
      onProgress?.({ rows: done, total: Math.max(plan.total, done) });
    }
    await writer.closeList();
  }
  await writer.end();
}
