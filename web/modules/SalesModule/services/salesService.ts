import { supabase } from '@/core/supabase';
import { getServiceContext, profileStamp, requireHaciendaId, withHacienda } from '@/core/serviceContext';
import { toDisplayDate, toIsoDate } from '@/platform/bridge/dates';
import type { Sale, SaleRow } from './saleTypes';

const SALE_COLUMNS: string =
  'id, fecha_inicio, fecha_cierre, litros, tipo, precio_cop, precio_usd, tasa_bcv, tasa_p2p, tasa_cop';
// The screens and the spreadsheet export never need more than the newest 20,000.
const MAX_SALES = 20_000;

/** A stored row in display form; a rate stored as null is left out, not written as null. */
export function mapSaleFromDB(row: SaleRow): Sale {
  const sale: Sale = {
    id: row.id,
    fecha_inicio: toDisplayDate(row.fecha_inicio ?? ''),
    fecha_cierre: toDisplayDate(row.fecha_cierre ?? ''),
    litros: row.litros,
    tipo: row.tipo,
    precio_cop: row.precio_cop,
    precio_usd: row.precio_usd,
  };
  if (row.tasa_bcv != null) sale.tasa_bcv = row.tasa_bcv;
  if (row.tasa_p2p != null) sale.tasa_p2p = row.tasa_p2p;
  if (row.tasa_cop != null) sale.tasa_cop = row.tasa_cop;
  return sale;
}

const isUnsaved = (id: string | undefined) => !id || id.startsWith('temp_');

/** The active farm's sales, newest closing date first. */
export async function loadSales(): Promise<Sale[]> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('sales').select(SALE_COLUMNS).eq('user_id', userId).is('deleted_at', null),
    haciendaId,
  )
    .order('fecha_cierre', { ascending: false })
    .range(0, MAX_SALES - 1);
  if (error) {
    console.error('Error loading sales:', error);
    throw error;
  }
  return ((data ?? []) as unknown as SaleRow[]).map(mapSaleFromDB);
}

/** Inserts a new sale or updates a stored one; gives back the stored row. */
export async function saveSale(sale: Sale): Promise<Sale> {
  const { userId, haciendaId } = await getServiceContext();
  const row: Record<string, unknown> = {
    fecha_inicio: toIsoDate(sale.fecha_inicio),
    fecha_cierre: toIsoDate(sale.fecha_cierre),
    litros: sale.litros,
    tipo: sale.tipo,
    precio_cop: sale.precio_cop,
    precio_usd: sale.precio_usd,
    user_id: userId,
    hacienda_id: requireHaciendaId(haciendaId),
    ...profileStamp(),
  };
  // A rate the sale lacks is not sent: a new row keeps the default, a stored one its value.
  for (const key of ['tasa_bcv', 'tasa_p2p', 'tasa_cop'] as const) {
    if (sale[key] !== undefined) row[key] = sale[key];
  }

  if (isUnsaved(sale.id)) {
    const { data, error } = await supabase.from('sales').insert(row).select(SALE_COLUMNS);
    if (error) {
      console.error('Error inserting sale:', error);
      throw error;
    }
    const stored = (data as unknown as SaleRow[] | null)?.[0];
    if (!stored) throw new Error('No se pudo crear la venta');
    return mapSaleFromDB(stored);
  }

  const { data, error } = await withHacienda(
    supabase.from('sales').update(row).eq('id', sale.id!).eq('user_id', userId),
    haciendaId,
  ).select(SALE_COLUMNS);
  if (error) {
    console.error('Error updating sale:', error);
    throw error;
  }
  const updated = (data as unknown as SaleRow[] | null)?.[0];
  if (updated) return mapSaleFromDB(updated);

  // Gone from this farm: it comes back under the same id.
  const again = await supabase
    .from('sales')
    .insert({ ...row, id: sale.id })
    .select(SALE_COLUMNS);
  if (again.error) throw again.error;
  const inserted = (again.data as unknown as SaleRow[] | null)?.[0];
  if (!inserted) throw new Error('No se pudo crear la venta (respuesta vacia)');
  return mapSaleFromDB(inserted);
}

export async function deleteSale(id: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('sales').delete().eq('id', id).eq('user_id', userId),
    haciendaId,
  );
  if (error) {
    console.error('Error deleting sale:', error);
    throw error;
  }
}
