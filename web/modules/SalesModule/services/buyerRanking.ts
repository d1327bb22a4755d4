import type { BuyerMap, BuyerPricing, BuyerRanking, BuyerRates } from './buyerTypes';

// Pesos per dollar assumed when the day's rate was not obtained.
const FALLBACK_COP = 4200;

/** What one litre under this tranche is worth in dollars at the parallel rate. */
function trancheValue({ tipo, precio }: BuyerPricing, { bcv, p2p, cop }: BuyerRates): number {
  switch (tipo) {
    case 'USD Tasa BCV':
      return bcv > 0 && p2p > 0 ? (precio * bcv) / p2p : precio;
    case 'Pesos Efectivo':
      return precio / (cop > 0 ? cop : FALLBACK_COP);
    default:
      return precio;
  }
}

/** The tranches' values weighted by their percentages (weights, not shares of 100). */
export function effectivePricePerLitre(tranches: BuyerPricing[], rates: BuyerRates): number {
  let sum = 0;
  let weight = 0;
  for (const tranche of tranches) {
    sum += trancheValue(tranche, rates) * tranche.porcentaje;
    weight += tranche.porcentaje;
  }
  return weight > 0 ? sum / weight : 0;
}

/** The buyers by what they would pay for the estimated litres, best first; ties keep map order. */
export function rankBuyers(
  buyers: BuyerMap,
  rates: BuyerRates,
  litros: { vaca: number; bufala: number },
): BuyerRanking[] {
  const ranking = [...buyers].map(([name, buyer]) => {
    const valVaca = effectivePricePerLitre(buyer.vaca, rates);
    const valBufala = effectivePricePerLitre(buyer.bufala, rates);
    const totalEst = valVaca * litros.vaca + valBufala * litros.bufala;
    const allLitres = litros.vaca + litros.bufala;
    return { name, buyer, valVaca, valBufala, totalEst, avgPrice: allLitres > 0 ? totalEst / allLitres : 0 };
  });
  // Array.prototype.sort is stable, so equal totals keep the map's order.
  return ranking.sort((a, b) => b.totalEst - a.totalEst);
}

/** "60% Tasa BCV + 40% Efectivo". */
export function trancheSummary(tranches: BuyerPricing[]): string {
  return tranches
    .map((t) => `${t.porcentaje}% ${t.tipo.replace('USD ', '').replace('Pesos ', '')}`)
    .join(' + ');
}
