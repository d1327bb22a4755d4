// Restores a backup file of any size as one job of the account: the file is read in parts, each
// list normalised as its elements arrive and sent in chunks to the account's staging area, then
// one call applies everything in one transaction. The page holds a part of the file and a chunk
// of rows at a time; the server, a chunk per call.
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import { failureText } from '@/ui/notices/failureText';
import {
  importFailure,
  importResultOf,
  NOT_A_BACKUP,
  NOT_JSON,
  notABackup,
  TOO_DEEP,
  unknownSchema,
  type ImportResult,
} from './importBackup';
import { MemberReader, MemberReadError, type MemberEvent } from './memberReader';
import { normalizeBackup } from './normalizeBackup';
import { AS_STORED, VALUES } from './rowRules';

/** The end of a document whose values are kept as stored. */
const AS_STORED_TAIL = new RegExp(`"${VALUES}"\\s*:\\s*"${AS_STORED}"\\s*}\\s*$`);

export type ImportProgress =
  { phase: 'uploading'; share: number } | { phase: 'queued' } | { phase: 'applying' };

/** The file is read this many bytes at a time. */
const READ_BYTES = 4 << 20;
/** Rows are sent once their text in the file reaches about this size. */
const CHUNK_CHARS = 4 << 20;
/** Rows of a list that came whole (an older document's object) are sent this many at a time. */
const CHUNK_ROWS = 5000;
const SENDS_AT_ONCE = 2;
/** While the job waits or runs, its state is looked at this often (which also keeps it alive). */
const LOOK_EVERY_MS = 1500;
const FIRST_LOOK_MS = 300;

export const repeatedList = (key: string) =>
  `El archivo repite la lista «${key}»: está dañado o fue editado. Elige el archivo tal como se descargó. No se importó nada.`;
export const sendFailed = (why: string) =>
  `No se pudo enviar el respaldo al servidor (${why}). Revisa la conexión y vuelve a importar el archivo; no se importó nada.`;

/** A refusal of the file itself, in words for the user. */
class FileRefused extends Error {}

// In the outline of the file, a list is one stand-in row that says which member it came from:
// normalising the outline then tells, for each backup list, which member of the file feeds it.
const FROM = '\u0000from';
// Rows of a list that came whole inside an object of the file, rather than as a list of its own.
const WHOLE = '*';

const delay = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

interface Staged {
  /** Per backup list: the member of the file it is taken from and the rows sent for it. */
  lists: Record<string, { from: string; rows: number }>;
}

/** Sends rows to the job, a few calls at a time, keeping count per list and member. */
class Sender {
  private placed = new Map<string, number>();
  private flying = new Set<Promise<void>>();
  private failure: unknown = null;

  constructor(private readonly job: string) {}

  rows(list: string, from: string): number {
    return this.placed.get(`${list}\u0000${from}`) ?? 0;
  }

  async send(list: string, from: string, rows: unknown[]): Promise<void> {
    const id = `${list}\u0000${from}`;
    const first = (this.placed.get(id) ?? 0) + 1;
    this.placed.set(id, first - 1 + rows.length);
    while (this.flying.size >= SENDS_AT_ONCE) await Promise.race(this.flying);
    this.check();
    const call = (async () => {
      try {
        const { error } = await supabase.rpc('backup_job_put', {
          p_job: this.job,
          p_list: list,
          p_from: from,
          p_first: first,
          p_rows: rows,
        });
        if (error) throw error;
      } catch (error) {
        this.failure ??= error;
      }
    })();
    this.flying.add(call);
    void call.then(() => this.flying.delete(call));
  }

  async done(): Promise<void> {
    await Promise.all(this.flying);
    this.check();
  }

  private check() {
    if (this.failure === null) return;
    if (this.failure instanceof RangeError) throw new FileRefused(TOO_DEEP);
    throw new FileRefused(sendFailed(failureText(this.failure)));
  }
}

/** Reads the file part by part and stages its lists; answers what the apply needs. */
async function stageFile(
  job: string,
  file: Blob,
  now: Date,
  onProgress?: (progress: ImportProgress) => void,
): Promise<Staged> {
  const reader = new MemberReader();
  const decoder = new TextDecoder();
  const sender = new Sender(job);
  const outline: Record<string, unknown> = {};
  let pending: unknown[] = [];
  let pendingChars = 0;
  let placedInList = 0;
  // How the lists' values are to be taken: this system's export says it last, after the lists,
  // so its closing lines are read first; a file that says it earlier says it before its lists.
  let valuesKept: unknown = AS_STORED_TAIL.test(await file.slice(Math.max(0, file.size - 256)).text())
    ? AS_STORED
    : undefined;

  const flush = async (key: string) => {
    if (pending.length === 0) return;
    const rows = pending;
    pending = [];
    pendingChars = 0;
    const payload = normalizeBackup({ [VALUES]: valuesKept, [key]: rows }, now);
    for (const [list, records] of Object.entries(payload)) {
      if (Array.isArray(records) && records.length > 0) await sender.send(list, key, records);
    }
  };
  const take = async (event: MemberEvent) => {
    switch (event.kind) {
      case 'list':
      case 'value':
        if (event.key in outline) throw new FileRefused(repeatedList(event.key));
        placedInList = 0;
        if (event.kind === 'list') {
          outline[event.key] = [];
          return;
        }
        outline[event.key] = event.value;
        if (event.key === VALUES) valuesKept = event.value;
        if (event.key === 'schema' && event.value !== 'normalized-v2')
          throw new FileRefused(unknownSchema(event.value));
        return;
      case 'element':
        if (event.value === null) {
          // The normalisation names a record it cannot read; asked with the element at its
          // place in the whole list, it names that place.
          const probe: unknown[] = [];
          probe[placedInList] = null;
          normalizeBackup({ [event.key]: probe }, now);
        }
        if (placedInList === 0) outline[event.key] = [{ [FROM]: event.key }];
        placedInList++;
        pending.push(event.value);
        pendingChars += event.size;
        if (pendingChars >= CHUNK_CHARS) await flush(event.key);
        return;
      case 'listEnd':
        await flush(event.key);
    }
  };

  for (let at = 0; at < file.size || at === 0; at += READ_BYTES) {
    const bytes = await file.slice(at, at + READ_BYTES).arrayBuffer();
    const last = at + READ_BYTES >= file.size;
    for (const event of reader.write(decoder.decode(bytes, { stream: !last }))) await take(event);
    onProgress?.({
      phase: 'uploading',
      share: Math.min(1, (at + bytes.byteLength) / Math.max(1, file.size)),
    });
    if (last) break;
  }
  reader.end();
  await sender.done();

  const refusal = notABackup(outline);
  if (refusal) throw new FileRefused(refusal);
  const lists: Staged['lists'] = {};
  for (const [list, records] of Object.entries(normalizeBackup(outline, now))) {
    if (!Array.isArray(records) || records.length === 0) continue;
    const from = (records[0] as Record<string, unknown>)?.[FROM];
    if (typeof from === 'string') {
      lists[list] = { from, rows: sender.rows(list, from) };
      continue;
    }
    for (let i = 0; i < records.length; i += CHUNK_ROWS)
      await sender.send(list, WHOLE, records.slice(i, i + CHUNK_ROWS));
    lists[list] = { from: WHOLE, rows: records.length };
  }
  await sender.done();
  return { lists };
}

/** Applies the staged job, saying meanwhile whether it waits its turn or runs. */
async function applyJob(
  job: string,
  staged: Staged,
  overwriteExisting: boolean,
  onProgress?: (progress: ImportProgress) => void,
) {
  onProgress?.({ phase: 'queued' });
  let finished = false;
  const applying = supabase
    .rpc('backup_job_apply', {
      p_job: job,
      p_lists: staged.lists,
      overwrite_existing: overwriteExisting,
    })
    .then((answer) => {
      finished = true;
      return answer;
    });
  let shown = 'queued';
  for (let look = 0; !finished; look++) {
    await Promise.race([applying, delay(look === 0 ? FIRST_LOOK_MS : LOOK_EVERY_MS)]);
    if (finished) break;
    const { data } = await supabase.rpc('backup_job_status', { p_job: job });
    if (finished) break;
    const now = data === 'applying' ? 'applying' : 'queued';
    if (now !== shown) onProgress?.(now === 'applying' ? { phase: 'applying' } : { phase: 'queued' });
    shown = now;
  }
  return applying;
}

/**
 * Restores a backup file into the signed-in account; never fails outward. A file refused, or a
 * job cut off anywhere before its apply answers, leaves the farm as it was.
 */
export async function importBackupFile(
  file: Blob,
  onProgress?: (progress: ImportProgress) => void,
  overwriteExisting = false,
): Promise<ImportResult> {
  let job: string | null = null;
  try {
    await getServiceContext();
    const begun = await supabase.rpc('backup_job_begin');
    if (begun.error) return importFailure(`❌ Error: ${failureText(begun.error)}`);
    job = begun.data as string;
    const staged = await stageFile(job, file, new Date(), onProgress);
    const { data, error } = await applyJob(job, staged, overwriteExisting, onProgress);
    if (error) {
      // Rolled back whole; the staged rows go too.
      await supabase.rpc('backup_job_cancel', { p_job: job }).then(undefined, () => undefined);
      job = null;
      return importFailure(`❌ Error transaccional: ${failureText(error)}`);
    }
    job = null;
    return importResultOf(data);
  } catch (error) {
    console.error('Import error:', error);
    if (job) await supabase.rpc('backup_job_cancel', { p_job: job }).then(undefined, () => undefined);
    if (error instanceof FileRefused) return importFailure(`❌ Error: ${error.message}`);
    if (error instanceof MemberReadError)
      return importFailure(`❌ Error: ${error.reason === 'notObject' ? NOT_A_BACKUP : NOT_JSON}`);
    if (error instanceof RangeError) return importFailure(`❌ Error: ${TOO_DEEP}`);
    return importFailure(`❌ Error: ${failureText(error)}`);
  }
}
