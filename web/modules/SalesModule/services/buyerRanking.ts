import { isKnownRate, missingForParallel, type RateName } from '@/platform/rates/missingRate';
import type { BuyerMap, BuyerPricing, BuyerRanking, BuyerRates } from './buyerTypes';

/**
 * What one litre under this tranche is worth in dollars at the parallel rate, or the rate that
 * is missing to say it: a buyer is never ranked on a rate the page does not have.
 */
function trancheValue({ tipo, precio }: BuyerPricing, rates: BuyerRates): number | RateName {
  switch (tipo) {
    case 'USD Tasa BCV':
      return missingForParallel(rates) ?? (precio * rates.bcv) / rates.p2p;
    case 'Pesos Efectivo':
      return isKnownRate(rates.cop) ? precio / rates.cop : 'COP';
    default:
      return precio;
  }
}

/** The rate the tranches need and the page lacks, or null; a tranche of no weight or price needs none. */
export function missingRateOf(tranches: BuyerPricing[], rates: BuyerRates): RateName | null {
  for (const tranche of tranches) {
    if (!tranche.porcentaje || !tranche.precio) continue;
    const value = trancheValue(tranche, rates);
    if (typeof value === 'string') return value;
  }
  return null;
}

/**
 * The tranches' values weighted by their percentages (weights, not shares of 100); none when a
 * tranche needs a rate the page lacks.
 */
export function effectivePricePerLitre(tranches: BuyerPricing[], rates: BuyerRates): number | null {
  if (missingRateOf(tranches, rates)) return null;
  let sum = 0;
  let weight = 0;
  for (const tranche of tranches) {
    const value = tranche.porcentaje && tranche.precio ? trancheValue(tranche, rates) : 0;
    sum += (typeof value === 'number' ? value : 0) * tranche.porcentaje;
    weight += tranche.porcentaje;
  }
  return weight > 0 ? sum / weight : 0;
}

/**
 * The buyers by what they would pay for the estimated litres, best first; ties keep map order.
 * A buyer whose total needs a rate the page lacks has no total and comes after the others.
 */
export function rankBuyers(
  buyers: BuyerMap,
  rates: BuyerRates,
  litros: { vaca: number; bufala: number },
): BuyerRanking[] {
  const ranking = [...buyers].map(([name, buyer]): BuyerRanking => {
    const valVaca = effectivePricePerLitre(buyer.vaca, rates);
    const valBufala = effectivePricePerLitre(buyer.bufala, rates);
    const unknown = (valVaca === null && litros.vaca !== 0) || (valBufala === null && litros.bufala !== 0);
    const totalEst = unknown ? null : (valVaca ?? 0) * litros.vaca + (valBufala ?? 0) * litros.bufala;
    const allLitres = litros.vaca + litros.bufala;
    return {
      name,
      buyer,
      valVaca,
      valBufala,
      totalEst,
      avgPrice: totalEst === null ? null : allLitres > 0 ? totalEst / allLitres : 0,
      sinTasa: missingRateOf(buyer.vaca, rates) ?? missingRateOf(buyer.bufala, rates),
    };
  });
  // Array.prototype.sort is stable, so equal totals keep the map's order.
  return ranking.sort((a, b) => {
    if (a.totalEst === null || b.totalEst === null)
      return Number(a.totalEst === null) - Number(b.totalEst === null);
    return b.totalEst - a.totalEst;
  });
}

/** "60% Tasa BCV + 40% Efectivo". */
export function trancheSummary(tranches: BuyerPricing[]): string {
  return tranches
    .map((t) => `${t.porcentaje}% ${t.tipo.replace('USD ', '').replace('Pesos ', '')}`)
    .join(' + ');
}
