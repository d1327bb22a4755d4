import { supabase } from '../supabase';
import { queryClient } from '../queryClient';
import { checkMissingHacienda, getServiceContext, withHacienda } from '../serviceContext';
import { normalizeHexColor } from './hexColor';
import { loteKeys } from './loteKeys';
import type { Lote, LotePatch, LoteWithCount, NewLote } from './loteTypes';

export { normalizeHexColor } from './hexColor';
export { DEFAULT_LOTE_NAMES } from './defaultLoteNames';

const LOTE_FALLBACK_COLOR = '#3b82f6';

function lotesQuery(userId: string, haciendaId: string | null, includeInactive: boolean) {
  let query = supabase.from('lotes').select('*').eq('user_id', userId);
  query = withHacienda(query, haciendaId);
  if (!includeInactive) query = query.eq('activo', true);
  return query.order('nombre', { ascending: true });
}

export async function listLotes(includeInactive = false): Promise<Lote[]> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await lotesQuery(userId, haciendaId, includeInactive);
  if (error) throw error;
  return (data ?? []) as Lote[];
}

export async function listLotesOfHacienda(haciendaId: string, includeInactive = false): Promise<Lote[]> {
  const { userId } = await getServiceContext();
  let query = supabase.from('lotes').select('*').eq('user_id', userId).eq('hacienda_id', haciendaId);
  if (!includeInactive) query = query.eq('activo', true);
  const { data, error } = await query.order('nombre', { ascending: true });
  if (error) throw error;
  return (data ?? []) as Lote[];
}

export async function listLotesWithAnimalCounts(includeInactive = false): Promise<LoteWithCount[]> {
  const lotes = await listLotes(includeInactive);
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase
    .from('animals')
    .select('current_lote_id')
    .eq('user_id', userId)
    .eq('status', 'activo')
    .not('current_lote_id', 'is', null);
  const { data, error } = await withHacienda(query, haciendaId);
  if (error) throw error;
  const counts = new Map<string, number>();
  for (const row of (data ?? []) as { current_lote_id: string }[]) {
    counts.set(row.current_lote_id, (counts.get(row.current_lote_id) ?? 0) + 1);
  }
  return lotes.map((lote) => ({ ...lote, animal_count: counts.get(lote.id) ?? 0 }));
}

function trimmedOrNull(value: string | null | undefined): string | null {
  const trimmed = (value ?? '').trim();
  return trimmed ? trimmed : null;
}

// Every farm's cached lot lists reload after a lot changes, so each picker offers it as it is now.
function lotsChanged(): void {
  void queryClient.invalidateQueries({ queryKey: loteKeys.all });
}

export async function createLote(lote: NewLote): Promise<Lote> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await supabase
    .from('lotes')
    .insert({
      user_id: userId,
      hacienda_id: haciendaId,
      nombre: lote.nombre.trim(),
      descripcion: trimmedOrNull(lote.descripcion),
      color: normalizeHexColor(lote.color, LOTE_FALLBACK_COLOR),
      tipo: lote.tipo || 'custom',
      capacidad: lote.capacidad ? lote.capacidad : null,
    })
    .select('*')
    .single();
  if (error) throw error;
  lotsChanged();
  return data as Lote;
}

export async function updateLote(id: string, patch: LotePatch): Promise<Lote> {
  const { userId, haciendaId } = await getServiceContext();
  const change: Record<string, unknown> = { updated_at: new Date().toISOString() };
  if ('nombre' in patch) change.nombre = (patch.nombre ?? '').trim();
  if ('descripcion' in patch) change.descripcion = trimmedOrNull(patch.descripcion);
  if ('color' in patch) change.color = normalizeHexColor(patch.color, LOTE_FALLBACK_COLOR);
  if ('tipo' in patch) change.tipo = patch.tipo;
  if ('capacidad' in patch) change.capacidad = patch.capacidad;
  if ('activo' in patch) change.activo = patch.activo;
  const query = supabase.from('lotes').update(change).eq('id', id).eq('user_id', userId);
  const { data, error } = await withHacienda(query, haciendaId).select('*').single();
  if (error) throw error;
  lotsChanged();
  return data as Lote;
}

/** Deletes the lot and clears it from its animals in one database transaction. */
export async function deleteLote(id: string): Promise<void> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) checkMissingHacienda();
  const { error } = await supabase.rpc('delete_lote', { p_lote_id: id });
  if (error) throw error;
  lotsChanged();
}

export interface LoteMoveOptions {
  /** The day of the move (yyyy-mm-dd); the farm's today when absent. */
  date?: string;
  /** The animal record's own lot change, logged as a move between two lots. */
  fromRecord?: boolean;
}

/**
 * Moves the animals into the lot (null takes them out of any lot). In the same transaction the
 * database writes the ledger's "Traslado" movements of the active animals between the two lots
 * and one feed event per animal that changed lot: "lote_change" for the bulk move,
 * "potrero_change" with both lots for the animal record's change.
 */
export async function moveAnimalsToLote(
  animalIds: string[],
  loteId: string | null,
  options: LoteMoveOptions = {},
): Promise<{ moved: number }> {
  if (animalIds.length === 0) return { moved: 0 };
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) checkMissingHacienda();
  const { error } = await supabase.rpc('move_animals_to_lote', {
    p_animal_ids: animalIds,
    p_lote_id: loteId,
    p_hacienda_id: haciendaId,
    p_date: options.date || null,
    p_source_module: options.fromRecord ? 'ficha' : 'inventory',
  });
  if (error) throw error;
  return { moved: animalIds.length };
}
