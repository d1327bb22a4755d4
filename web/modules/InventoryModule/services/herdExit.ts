import { supabase } from '@/core/supabase';
import { getServiceContext, profileStamp, requireHaciendaId, withHacienda } from '@/core/serviceContext';
import { invalidateAnimals } from '@/core/animals/animalService';
import { animalTypeLabel, sexLabel } from '@/core/animals/ledgerLabels';
import { movementSign } from './movementSign';
import { readAllRows } from '@/core/readAllRows';
import type { ExitType } from './inventoryTypes';

export interface AnimalExitResult {
  exited: number;
  exit_type: string;
}

export interface AggregatedExitRequest {
  exitType: ExitType;
  exitDate: string;
  owner: string;
  animalType: string;
  sex: string;
  quantity: number;
  lote: string;
  weight?: number | null;
  buyerName?: string;
  reason?: string;
  notes?: string;
}

/** Takes animals of the active farm out of the herd; the database writes the ledger. */
export async function exitAnimals(
  animalIds: readonly string[],
  exitType: ExitType,
  exitDate: string,
  metadata: Record<string, unknown> = {},
  ownerOverride?: string | null,
): Promise<AnimalExitResult> {
  if (animalIds.length === 0) return { exited: 0, exit_type: exitType };
  const { haciendaId } = await getServiceContext();
  const farm = requireHaciendaId(haciendaId);
  const { data, error } = await supabase.rpc('exit_animals', {
    p_animal_ids: [...animalIds],
    p_hacienda_id: farm,
    p_exit_type: exitType,
    p_exit_date: exitDate,
    p_metadata: metadata ?? {},
    p_owner_override: ownerOverride?.trim() || null,
  });
  if (error) throw error;
  invalidateAnimals();
  const result = (data ?? {}) as Partial<AnimalExitResult>;
  return { exited: result.exited ?? 0, exit_type: result.exit_type ?? exitType };
}

/** A counted exit of a lot that lives only as quantities in the ledger: one movement. */
export async function writeAggregatedInventoryExit(
  request: AggregatedExitRequest,
): Promise<{ exit_type: ExitType }> {
  if (!request.owner?.trim()) throw new Error('El propietario es obligatorio para una salida agregada.');
  if (!request.lote?.trim()) throw new Error('El lote es obligatorio para una salida agregada.');
  if (!Number.isFinite(request.quantity) || request.quantity <= 0)
    throw new Error('La cantidad debe ser mayor que cero.');
  const { userId, haciendaId } = await getServiceContext();
  const farm = requireHaciendaId(haciendaId);

  const sale = request.exitType === 'vendido';
  const owner = request.owner.trim();
  const buyer = request.buyerName?.trim();
  const reason = request.reason?.trim();
  const notes = request.notes?.trim();
  let observation = sale
    ? `Salida agregada — propietario: ${owner}${buyer ? ` · comprador: ${buyer}` : ''}`
    : `Baja agregada por muerte — propietario: ${owner}${reason ? ` · causa: ${reason}` : ''}`;
  if (notes) observation += `. ${notes}`;

  const { error } = await supabase.from('inventory_movements').insert({
    user_id: userId,
    hacienda_id: farm,
    date: request.exitDate,
    action: sale ? 'Salida' : 'Muerte',
    quantity: request.quantity,
    lote: request.lote.trim(),
    owner,
    animal_type: animalTypeLabel(request.animalType, request.sex),
    sex: sexLabel(request.sex),
    weight: request.weight != null && request.weight > 0 ? request.weight : null,
    observation,
    ...profileStamp(),
  });
  if (error) throw error;
  return { exit_type: request.exitType };
}

export interface BalanceRow {
  action: string | null;
  quantity: number | string | null;
  lote: string | null;
  owner: string | null;
  animal_type: string | null;
}

/** "{owner}|{lote}|{kind}" of a ledger row or of an exit being checked. */
export function balanceKey(
  owner: string | null | undefined,
  lote: string | null | undefined,
  kind: string | null | undefined,
) {
  return `${owner?.trim() || 'Propias'}|${lote?.trim() || 'General'}|${kind?.trim() ?? ''}`;
}

/** Signed head counts per owner, lot and kind. */
export function buildBalanceMap(rows: readonly BalanceRow[]): Map<string, number> {
  const balance = new Map<string, number>();
  for (const row of rows) {
    const sign = movementSign(row.action);
    if (sign === 0) continue;
    const key = balanceKey(row.owner, row.lote, row.animal_type);
    const quantity = Number(row.quantity);
    balance.set(key, (balance.get(key) ?? 0) + (Number.isFinite(quantity) ? quantity : 0) * sign);
  }
  return balance;
}

/** Every live ledger row of the active farm, in pages, for the balance of counted exits. */
export async function loadBalanceMap(): Promise<Map<string, number>> {
  const { userId, haciendaId } = await getServiceContext();
  const farm = requireHaciendaId(haciendaId);
  const rows = await readAllRows(async (from, to) => {
    const query = supabase
      .from('inventory_movements')
      .select('action, quantity, lote, owner, animal_type')
      .eq('user_id', userId)
      .is('deleted_at', null);
    const { data, error } = await withHacienda(query, farm).order('id').range(from, to);
    return { data: data as BalanceRow[] | null, error };
  });
  return buildBalanceMap(rows);
}

export interface BalanceCheck {
  available: number;
  blocked: boolean;
  /** The refusal shown to the user when blocked. */
  message: string | null;
}

/**
 * Whether a counted exit fits what the owner holds of that kind in that lot. A balance that could
 * not be read blocks every counted exit with the reason, rather than claiming a stock of 0.
 */
export function checkExitBalance(
  balance: Map<string, number> | Error,
  exit: { owner: string; loteName: string; animalType: string; sex: string; quantity: number },
): BalanceCheck {
  if (balance instanceof Error)
    return {
      available: 0,
      blocked: true,
      message: `No se pudo leer el saldo del inventario. ${balance.message || 'Cierra y vuelve a abrir para reintentar.'}`,
    };
  const kind = animalTypeLabel(exit.animalType, exit.sex);
  const available = balance.get(`${exit.owner}|${exit.loteName}|${kind}`) ?? 0;
  const wanted = Math.round(exit.quantity);
  if (wanted <= available) return { available, blocked: false, message: null };
  return {
    available,
    blocked: true,
    message: `Saldo insuficiente: ${exit.owner} tiene ${available} ${kind.toLowerCase()}(s) en "${exit.loteName}", pero estás bajando ${wanted}.`,
  };
}
