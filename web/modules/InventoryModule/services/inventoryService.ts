import { supabase } from '@/core/supabase';
import { getServiceContext, profileStamp, requireHaciendaId, withHacienda } from '@/core/serviceContext';
import { toDisplayDate, toIsoDate } from '@/platform/bridge/dates';
import type { InventoryMovementRecord } from './inventoryTypes';

/** The newest movements one load reads; older ones are left out. */
export const MOVEMENT_LOAD_CEILING = 50_000;

const MOVEMENT_COLUMNS =
  'id, date, quantity, lote, owner, action, observation, weight, sex, animal_type, hacienda_id, user_id, created_at, updated_at';

type Row = Record<string, unknown>;

const text = (value: unknown): string => (value == null ? '' : String(value));

export function toInventoryMovementRecord(row: Row): InventoryMovementRecord {
  const record: InventoryMovementRecord = {
    id: text(row.id),
    date: toDisplayDate(text(row.date)),
    quantity: Number(row.quantity),
    lote: text(row.lote),
    owner: text(row.owner),
    action: text(row.action),
    observation: text(row.observation),
  };
  if (row.weight != null) record.weight = Number(row.weight);
  if (row.sex != null) record.sex = String(row.sex);
  if (row.animal_type != null) record.animal_type = String(row.animal_type);
  for (const key of ['hacienda_id', 'user_id', 'created_at', 'updated_at'] as const) {
    if (row[key] != null) record[key] = String(row[key]);
  }
  return record;
}

// The newest movements of the farm, up to the ceiling, with the columns asked for.
async function newestMovementRows(columns: string): Promise<Row[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase
    .from('inventory_movements')
    .select(columns)
    .eq('user_id', userId)
    .is('deleted_at', null);
  const { data, error } = await withHacienda(query, haciendaId)
    .order('date', { ascending: false })
    .range(0, MOVEMENT_LOAD_CEILING - 1);
  if (error) {
    console.error('Error loading inventory:', error);
    throw error;
  }
  return (data ?? []) as unknown as Row[];
}

export async function loadInventoryMovements(): Promise<InventoryMovementRecord[]> {
  return (await newestMovementRows(MOVEMENT_COLUMNS)).map(toInventoryMovementRecord);
}

/** The same movements as loadInventoryMovements, with only what a head count needs of each. */
export async function loadMovementQuantities(): Promise<
  Pick<InventoryMovementRecord, 'owner' | 'action' | 'quantity'>[]
> {
  return (await newestMovementRows('owner, action, quantity')).map((row) => ({
    owner: text(row.owner),
    action: text(row.action),
    quantity: Number(row.quantity),
  }));
}

/** Never stored: an empty id or a page-made "temp_" one. */
export function isUnsavedId(id: string | null | undefined): boolean {
  return !id || id.startsWith('temp_');
}

/** The stored form of a record; fields the record lacks are not sent, so they keep their value. */
function movementRow(record: InventoryMovementRecord, userId: string, haciendaId: string): Row {
  const row: Row = {
    date: toIsoDate(record.date),
    quantity: record.quantity,
    lote: record.lote,
    owner: record.owner,
    action: record.action,
    observation: record.observation,
    user_id: userId,
    hacienda_id: haciendaId,
    ...profileStamp(),
  };
  if (record.weight !== undefined) row.weight = record.weight;
  if (record.sex !== undefined) row.sex = record.sex;
  if (record.animal_type !== undefined) row.animal_type = record.animal_type;
  return row;
}

export async function saveInventoryMovement(
  record: InventoryMovementRecord,
): Promise<InventoryMovementRecord> {
  const { userId, haciendaId } = await getServiceContext();
  const row = movementRow(record, userId, requireHaciendaId(haciendaId));

  if (isUnsavedId(record.id)) {
    const { data, error } = await supabase.from('inventory_movements').insert(row).select(MOVEMENT_COLUMNS);
    if (error) throw error;
    if (!data?.length) throw new Error('No se pudo crear el movimiento');
    return toInventoryMovementRecord(data[0] as Row);
  }

  const update = supabase.from('inventory_movements').update(row).eq('id', record.id).eq('user_id', userId);
  const { data: updated, error: updateError } = await withHacienda(update, haciendaId).select(
    MOVEMENT_COLUMNS,
  );
  if (updateError) throw updateError;
  if (updated?.length) return toInventoryMovementRecord(updated[0] as Row);

  // The row is gone (deleted elsewhere): store it again under the same id.
  const { data, error } = await supabase
    .from('inventory_movements')
    .insert({ ...row, id: record.id })
    .select(MOVEMENT_COLUMNS);
  if (error) throw error;
  if (!data?.length) throw new Error('No se pudo crear el movimiento (respuesta vacia)');
  return toInventoryMovementRecord(data[0] as Row);
}

/**
 * A move between lots: the edited movement becomes the outgoing half and the incoming half is
 * a new movement. Both are stored in one transaction, so a failure leaves neither.
 */
export async function saveLotMove(
  outgoing: InventoryMovementRecord,
  incoming: InventoryMovementRecord,
): Promise<[InventoryMovementRecord, InventoryMovementRecord]> {
  const { userId, haciendaId } = await getServiceContext();
  const farm = requireHaciendaId(haciendaId);
  const out = movementRow(outgoing, userId, farm);
  if (!isUnsavedId(outgoing.id)) out.id = outgoing.id;
  const { data, error } = await supabase.rpc('save_inventory_lot_move', {
    p_hacienda_id: farm,
    p_outgoing: out,
    p_incoming: movementRow(incoming, userId, farm),
  });
  if (error) throw error;
  const rows = (data ?? []) as Row[];
  if (rows.length !== 2) throw new Error('No se pudo guardar el traslado');
  return [toInventoryMovementRecord(rows[0]), toInventoryMovementRecord(rows[1])];
}

export async function deleteInventoryMovement(id: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase.from('inventory_movements').delete().eq('id', id).eq('user_id', userId);
  const { error } = await withHacienda(query, haciendaId);
  if (error) throw error;
}
