import type { RateName } from '@/platform/rates/missingRate';

/** One price rule of a buyer: a share of the litres paid under one kind of terms. */
export interface BuyerPricing {
  tipo: string;
  precio: number;
  porcentaje: number;
}

export interface BuyerEntry {
  vaca: BuyerPricing[];
  bufala: BuyerPricing[];
}

/** Buyer name → its rules for cow and buffalo milk, in load order, new buyers after. */
export type BuyerMap = Map<string, BuyerEntry>;

/** A buyer's figures; none where its terms need a rate the page lacks (`sinTasa` names it). */
export interface BuyerRanking {
  name: string;
  buyer: BuyerEntry;
  valVaca: number | null;
  valBufala: number | null;
  totalEst: number | null;
  avgPrice: number | null;
  sinTasa: RateName | null;
}

export interface BuyerRates {
  bcv: number;
  p2p: number;
  cop: number;
}

/** The tranche kinds, in the order the editor offers them. */
export const TRANCHE_KINDS = ['USD Tasa BCV', 'USD Tasa P2P', 'Pesos Efectivo', 'USD Efectivo'] as const;

export const defaultTranche = (): BuyerPricing => ({ tipo: 'USD Tasa BCV', precio: 0, porcentaje: 100 });

export const defaultBuyerEntry = (): BuyerEntry => ({ vaca: [defaultTranche()], bufala: [defaultTranche()] });
