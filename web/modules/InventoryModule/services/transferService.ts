import { supabase } from '@/core/supabase';
import { farmToday } from '@/platform/bridge/dates';

export interface TransferRequest {
  animalIds: string[];
  fromHaciendaId: string;
  toHaciendaId: string;
  toLoteId?: string;
  reason?: string;
  notes?: string;
  /** yyyy-mm-dd; absent means today. */
  transferDate?: string;
}

export interface HaciendaTransferResult {
  animals_transferred: number;
  to_hacienda: string;
}

/** Moves animals to another of the user's farms in one call; the database writes the ledger. */
export async function transferAnimals(request: TransferRequest): Promise<HaciendaTransferResult> {
  const { data, error } = await supabase.rpc('transfer_animals_between_haciendas', {
    p_animal_ids: request.animalIds,
    p_from_hacienda_id: request.fromHaciendaId,
    p_to_hacienda_id: request.toHaciendaId,
    p_to_lote_id: request.toLoteId ?? null,
    p_reason: request.reason ?? null,
    p_notes: request.notes ?? null,
    p_transfer_date: request.transferDate ?? farmToday(),
  });
  if (error) throw new Error(error.message);
  return data as HaciendaTransferResult;
}
