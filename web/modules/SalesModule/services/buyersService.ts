import { supabase } from '@/core/supabase';
import { getServiceContext, withHacienda } from '@/core/serviceContext';
import type { BuyerMap, BuyerPricing } from './buyerTypes';

interface PricingRow {
  id?: number;
  milk_type: string;
  tipo: string;
  precio: number;
  porcentaje: number;
}

interface BuyerRow {
  id: string;
  name: string;
  buyer_pricing: PricingRow[] | null;
}

const tranche = (row: PricingRow): BuyerPricing => ({
  tipo: row.tipo,
  precio: Number(row.precio),
  porcentaje: Number(row.porcentaje),
});

/** The active farm's buyers by name, each with its rules in saved order. */
export async function loadBuyers(): Promise<BuyerMap> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('buyers').select('*, buyer_pricing (*)').eq('user_id', userId),
    haciendaId,
  )
    .order('name', { ascending: true })
    .order('id', { referencedTable: 'buyer_pricing', ascending: true });
  if (error) {
    console.error('Error loading buyers:', error);
    throw error;
  }
  const buyers: BuyerMap = new Map();
  for (const row of (data ?? []) as BuyerRow[]) {
    const pricing = row.buyer_pricing ?? [];
    buyers.set(row.name, {
      vaca: pricing.filter((p) => p.milk_type === 'vaca').map(tranche),
      bufala: pricing.filter((p) => p.milk_type !== 'vaca').map(tranche),
    });
  }
  return buyers;
}

/**
 * Stores every buyer of the map with all its rules, in map order, cow before buffalo. One
 * database call does it all, so a failure leaves the stored rules as they were.
 */
export async function saveBuyers(buyers: BuyerMap): Promise<void> {
  const { haciendaId } = await getServiceContext();
  const list = [...buyers].map(([name, entry]) => ({ name, vaca: entry.vaca, bufala: entry.bufala }));
  const { error } = await supabase.rpc('save_buyers_with_pricing', {
    p_hacienda_id: haciendaId,
    p_buyers: list,
  });
  if (error) {
    console.error('Error saving buyers:', error);
    throw error;
  }
}

/** Removes the buyer of that name; its rules go with it. */
export async function deleteBuyer(name: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('buyers').delete().eq('name', name).eq('user_id', userId),
    haciendaId,
  );
  if (error) {
    console.error('Error deleting buyer:', error);
    throw error;
  }
}
