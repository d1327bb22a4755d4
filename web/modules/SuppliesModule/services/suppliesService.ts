// The store's data: shelves, items and stock movements of the signed-in user and the active farm.
import { v4 as uuidv4 } from 'uuid';
import { supabase } from '@/core/supabase';
import { checkMissingHacienda, getServiceContext, withHacienda } from '@/core/serviceContext';
import { toDisplayDate } from '@/platform/bridge';
import { buildShelfRow, buildSupplyRow } from './supplyRows';
import { getMigrationStatus, migrateLocalToCloud } from './supplyMigration';
import type {
  SuppliesData,
  Supply,
  SupplyInput,
  SupplyMovement,
  SupplyShelf,
  SupplyShelfInput,
} from './supplyTypes';

export const STOCK_MESSAGES = {
  notFound: 'Insumo no encontrado',
  insufficient: 'Stock insuficiente',
} as const;

type Row = Record<string, unknown>;

function toSupply(row: Row): Supply {
  const { expiry_date, ...rest } = row;
  const supply = { ...rest } as unknown as Supply;
  if (typeof expiry_date === 'string' && expiry_date) supply.expiry_date = toDisplayDate(expiry_date);
  return supply;
}

// Movements carry full timestamps, which the day reordering would garble; those stay as stored.
function toMovement(row: Row): SupplyMovement {
  const date = typeof row.date === 'string' ? row.date : '';
  return { ...(row as unknown as SupplyMovement), date: date.includes('T') ? date : toDisplayDate(date) };
}

async function readShelves(userId: string, haciendaId: string | null) {
  return withHacienda(supabase.from('supply_shelves').select('*').eq('user_id', userId), haciendaId).order(
    'label',
    { ascending: true },
  );
}

async function getData(): Promise<SuppliesData> {
  const { userId, haciendaId } = await getServiceContext();
  const [shelves, supplies, movements] = await Promise.all([
    readShelves(userId, haciendaId),
    withHacienda(supabase.from('supplies').select('*').eq('user_id', userId), haciendaId).order('name', {
      ascending: true,
    }),
    withHacienda(supabase.from('supply_movements').select('*').eq('user_id', userId), haciendaId).order(
      'date',
      { ascending: false },
    ),
  ]);
  if (shelves.error) throw shelves.error;
  if (supplies.error) throw supplies.error;
  if (movements.error) throw movements.error;
  return {
    shelves: (shelves.data ?? []) as SupplyShelf[],
    supplies: ((supplies.data ?? []) as Row[]).map(toSupply),
    movements: ((movements.data ?? []) as Row[]).map(toMovement),
  };
}

async function getShelves(): Promise<SupplyShelf[]> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await readShelves(userId, haciendaId);
  if (error) throw error;
  return (data ?? []) as SupplyShelf[];
}

async function addShelf(shelf: SupplyShelfInput): Promise<SupplyShelf> {
  const { userId, haciendaId } = await getServiceContext();
  const row = {
    ...buildShelfRow({ ...shelf, id: undefined }, userId, haciendaId),
    created_at: new Date().toISOString(),
  };
  const { data, error } = await supabase.from('supply_shelves').insert(row).select().single();
  if (error) throw error;
  return data as SupplyShelf;
}

async function updateShelf(shelf: SupplyShelfInput & { id: string }): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await withHacienda(
    supabase
      .from('supply_shelves')
      .update({
        label: shelf.label,
        icon: shelf.icon,
        color: shelf.color,
        description: shelf.description || null,
        updated_at: new Date().toISOString(),
      })
      .eq('id', shelf.id)
      .eq('user_id', userId),
    haciendaId,
  );
  if (error) throw error;
}

// The shelf's items stay in the store, unclassified.
async function deleteShelf(shelfId: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const cleared = await withHacienda(
    supabase.from('supplies').update({ shelf_id: null }).eq('user_id', userId).eq('shelf_id', shelfId),
    haciendaId,
  );
  if (cleared.error) throw cleared.error;
  const { error } = await withHacienda(
    supabase.from('supply_shelves').delete().eq('id', shelfId).eq('user_id', userId),
    haciendaId,
  );
  if (error) throw error;
}

async function addSupply(item: SupplyInput): Promise<Supply> {
  const { userId, haciendaId } = await getServiceContext();
  const row = {
    ...buildSupplyRow({ ...item, id: undefined }, userId, haciendaId),
    created_at: new Date().toISOString(),
  };
  const { data, error } = await supabase.from('supplies').insert(row).select().single();
  if (error) throw error;
  return toSupply(data as Row);
}

async function updateSupply(item: SupplyInput & { id: string }): Promise<Supply> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase
      .from('supplies')
      .update(buildSupplyRow(item, userId, haciendaId))
      .eq('id', item.id)
      .eq('user_id', userId),
    haciendaId,
  )
    .select()
    .single();
  if (error) throw error;
  return toSupply(data as Row);
}

async function deleteSupply(supplyId: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('supplies').delete().eq('id', supplyId).eq('user_id', userId),
    haciendaId,
  );
  if (error) throw error;
}

/**
 * Puts `quantity` into the item's stock ("IN") or takes it out (any other type), with its
 * movement, in one database call that never takes the stock below 0.
 */
async function updateStock(supplyId: string, quantity: number, type: string, reason: string): Promise<void> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) checkMissingHacienda();
  const { error } = await supabase.rpc('supply_update_stock', {
    p_movement_id: uuidv4(),
    p_supply_id: supplyId,
    p_hacienda_id: haciendaId,
    p_quantity: quantity,
    p_type: type,
    p_reason: reason,
  });
  if (!error) return;
  const message = (error as { message?: string }).message;
  if (message === STOCK_MESSAGES.notFound || message === STOCK_MESSAGES.insufficient) {
    throw new Error(message);
  }
  throw error;
}

export const suppliesService = {
  getData,
  getShelves,
  addShelf,
  updateShelf,
  deleteShelf,
  addSupply,
  updateSupply,
  deleteSupply,
  updateStock,
  getMigrationStatus,
  migrateLocalToCloud,
};
