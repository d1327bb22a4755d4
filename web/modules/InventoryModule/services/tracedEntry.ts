import { supabase } from '@/core/supabase';
import { createLote } from '@/core/lotes/loteService';
import { invalidateAnimals } from '@/core/animals/animalService';
import { logTelemetry, profileStamp } from '@/core/serviceContext';
import { requireSignedInUserId } from '@/core/signedInUser';
import type { Lote } from '@/core/lotes/loteTypes';
import {
  PROCEDENCIA_OPTIONS,
  ROWS_TO_MEND,
  buildBulkRows,
  bulkRowProblems,
  buildEntryParams,
  nextTempNumber,
  type BulkAnimalRow,
  type ProcedenciaKey,
} from './herdEntry';

export interface TracedEntry {
  rows: BulkAnimalRow[];
  procedencia: ProcedenciaKey;
  /** The lot text exactly as typed. */
  loteText: string;
  ownerText: string;
  supplierText: string;
}

/**
 * The lot the animals go into: an active lot of that name in any case, else a new one. A lot that
 * cannot be made leaves the animals with the typed name and no lot.
 */
async function resolveLote(
  typed: string,
  lotes: readonly Lote[],
  haciendaId: string,
  refresh: () => Promise<unknown>,
): Promise<{ id: string | null; name: string | null }> {
  const wanted = typed.trim();
  if (!wanted) return { id: null, name: null };
  const found = lotes.find((l) => l.nombre.trim().toLowerCase() === wanted.toLowerCase());
  if (found) return { id: found.id, name: found.nombre };
  try {
    const created = await createLote({ nombre: wanted, tipo: 'custom' });
    await refresh();
    return { id: created.id, name: created.nombre };
  } catch (error) {
    logTelemetry(
      { op: 'BulkAnimalEntryModal.autoCreateLote', table: 'lotes', haciendaId, extra: { lote: wanted } },
      error,
    );
    return { id: null, name: wanted };
  }
}

/** Creates one animal record per row and their entry in the ledger; the ids of the new animals. */
export async function registerTracedEntry(
  entry: TracedEntry,
  context: { haciendaId: string | null; lotes: readonly Lote[]; refreshLotes: () => Promise<unknown> },
): Promise<string[]> {
  await requireSignedInUserId();
  const haciendaId = context.haciendaId;
  if (!haciendaId) throw new Error('No hay hacienda activa');
  if (entry.procedencia === 'medianeria' && !entry.ownerText.trim())
    throw new Error('La medianería requiere el nombre del dueño / medianero.');
  // A typed age or weight the record cannot keep is never sent as a blank one.
  if (entry.rows.some((row) => Object.keys(bulkRowProblems(row)).length > 0)) throw new Error(ROWS_TO_MEND);

  const next = await nextTempNumber();
  const lote = await resolveLote(entry.loteText, context.lotes, haciendaId, context.refreshLotes);
  const origin = PROCEDENCIA_OPTIONS.find((o) => o.key === entry.procedencia)?.origin ?? 'compra';
  const params = buildEntryParams({
    procedencia: entry.procedencia,
    rowCount: entry.rows.length,
    loteText: entry.loteText,
    ownerText: entry.ownerText,
    supplierText: entry.supplierText,
    profileId: profileStamp().created_by_profile_id ?? null,
  });
  const { data, error } = await supabase.rpc('bulk_create_animals', {
    p_rows: buildBulkRows(entry.rows, { next, origin, loteName: lote.name, loteId: lote.id }),
    p_hacienda_id: haciendaId,
    p_register_entry: true,
    ...params,
  });
  if (error) throw error;
  const created = ((data as { created?: { id: string }[] } | null)?.created ?? []).map((c) => c.id);
  await invalidateAnimals();
  return created;
}
