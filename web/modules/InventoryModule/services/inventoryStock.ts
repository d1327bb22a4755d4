import { DEFAULT_LOTE_NAMES } from '@/core/lotes/defaultLoteNames';
import { movementSign } from './movementSign';
import type { InventoryMovementRecord } from './inventoryTypes';

/** One owner's head count per lot and the signed sum of its movements' weights. */
export interface OwnerStock {
  animals: Map<string, number>;
  totalKg: number;
}

export interface InventoryStock {
  stock: Map<string, number>;
  medianeria: Map<string, OwnerStock>;
  totalAnimals: number;
}

/** Lots that always exist at 0 besides the default names, and never get a card. */
export const UNCARDED_LOTES = ['Vacuno', 'Por Nacer'] as const;
/** Owner of movements that name none. */
export const DEFAULT_OWNER = 'Propias';
/** The fold needs a lot for every counted movement; the writers' own default. */
export const DEFAULT_LOTE = 'General';

function buildAliases(): Map<string, string> {
  const aliases = new Map<string, string>();
  for (const name of DEFAULT_LOTE_NAMES) {
    aliases.set(name.toLowerCase(), name);
    if (name.endsWith('s')) aliases.set(name.slice(0, -1).toLowerCase(), name);
  }
  return aliases;
}

function resolveWith(aliases: Map<string, string>, lote: string): string {
  const lower = lote.toLowerCase();
  const direct = aliases.get(lower);
  if (direct) return direct;
  if (lote.endsWith('s')) {
    const singular = aliases.get(lote.slice(0, -1).toLowerCase());
    if (singular) return singular;
  }
  return lote;
}

/** The lot name under which a movement counts: a default name in any case or number, else as typed. */
export function resolveStockLote(lote: string): string {
  return resolveWith(buildAliases(), lote);
}

/** Folds the ledger (load order) into head counts per lot and per owner. */
export function computeInventoryStock(movements: readonly InventoryMovementRecord[]): InventoryStock {
  const aliases = buildAliases();
  const stock = new Map<string, number>();
  for (const name of [...DEFAULT_LOTE_NAMES, ...UNCARDED_LOTES]) stock.set(name, 0);
  const medianeria = new Map<string, OwnerStock>();
  let totalAnimals = 0;

  for (const movement of movements) {
    const sign = movementSign(movement.action);
    if (sign === 0) continue;
    const lote = resolveWith(aliases, movement.lote || DEFAULT_LOTE);
    const heads = (Number(movement.quantity) || 0) * sign;
    stock.set(lote, (stock.get(lote) ?? 0) + heads);
    totalAnimals += heads;

    const ownerKey = (movement.owner ?? '').trim() || DEFAULT_OWNER;
    let owner = medianeria.get(ownerKey);
    if (!owner) {
      owner = { animals: new Map(), totalKg: 0 };
      medianeria.set(ownerKey, owner);
    }
    owner.animals.set(lote, (owner.animals.get(lote) ?? 0) + heads);
    owner.totalKg += (Number(movement.weight) || 0) * sign;
  }
  return { stock, medianeria, totalAnimals };
}

export interface StockCard {
  lote: string;
  count: number;
  label: string;
}

/** The five largest lots above 0, "Vacuno" and "Por Nacer" aside; equal counts keep map order. */
export function topLoteCards(stock: Map<string, number>, limit = 5): StockCard[] {
  return [...stock.entries()]
    .filter(([lote, count]) => count > 0 && !(UNCARDED_LOTES as readonly string[]).includes(lote))
    .sort((a, b) => b[1] - a[1])
    .slice(0, limit)
    .map(([lote, count]) => ({ lote, count, label: lote.length > 14 ? `${lote.slice(0, 12)}…` : lote }));
}
