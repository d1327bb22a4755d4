import { describe, expect, it } from 'vitest';
import { effectivePricePerLitre, missingRateOf, rankBuyers, trancheSummary } from './buyerRanking';
import type { BuyerEntry, BuyerPricing } from './buyerTypes';

const t = (tipo: string, precio: number, porcentaje: number): BuyerPricing => ({ tipo, precio, porcentaje });
const mix = [t('USD Tasa BCV', 0.5, 60), t('Pesos Efectivo', 2000, 40)];

describe('effectivePricePerLitre', () => {
  it.each([
    ['the official-rate and pesos mix', mix, { bcv: 36, p2p: 45, cop: 4000 }, 0.44],

    ['an unknown kind, at its price', [t('Trueque', 0.3, 1)], { bcv: 36, p2p: 45, cop: 4000 }, 0.3],
    ['no tranches', [], { bcv: 36, p2p: 45, cop: 4000 }, 0],
    [
      'weights adding up to 0',
      [t('USD Efectivo', 1, 50), t('USD Efectivo', 2, -50)],
      { bcv: 1, p2p: 1, cop: 1 },
      0,
    ],
  ])('%s', (_, tranches, rates, value) => {
    expect(effectivePricePerLitre(tranches, rates)).toBeCloseTo(value, 10);
  });

  it('reads percentages as weights', () => {
    const rates = { bcv: 36, p2p: 45, cop: 4000 };
    const half = [t('USD Tasa P2P', 0.4, 50), t('USD Efectivo', 0.6, 50)];
    const one = [t('USD Tasa P2P', 0.4, 1), t('USD Efectivo', 0.6, 1)];
    expect(effectivePricePerLitre(half, rates)).toBeCloseTo(0.5, 10);
    expect(effectivePricePerLitre(one, rates)).toBeCloseTo(0.5, 10);
  });
});

describe('a price that needs a missing rate', () => {
  it.each([
    // Neither pesos at an assumed rate nor dollars at the official rate taken as parallel ones.
    ['pesos without the peso rate', mix, { bcv: 36, p2p: 45, cop: 0 }, 'COP'],
    [
      'the official rate without the parallel one',
      [t('USD Tasa BCV', 0.5, 100)],
      { bcv: 36, p2p: 0, cop: 0 },
      'P2P',
    ],
    ['the official rate itself missing', [t('USD Tasa BCV', 0.5, 100)], { bcv: 0, p2p: 45, cop: 0 }, 'BCV'],
  ])('has no value: %s', (_, tranches, rates, lacks) => {
    expect(effectivePricePerLitre(tranches, rates)).toBeNull();
    expect(missingRateOf(tranches, rates)).toBe(lacks);
  });

  it.each([
    ['dollars only', [t('USD Tasa P2P', 0.4, 50), t('USD Efectivo', 0.6, 50)], 0.5],
    ['a pesos tranche of no weight', [t('USD Efectivo', 0.5, 100), t('Pesos Efectivo', 2000, 0)], 0.5],
  ])('needs no rate for %s', (_, tranches, value) => {
    expect(effectivePricePerLitre(tranches, { bcv: 0, p2p: 0, cop: 0 })).toBeCloseTo(value, 10);
  });

  it('ranks a buyer without a known total after the others, and gives it no figures', () => {
    const dollars: BuyerEntry = {
      vaca: [t('USD Efectivo', 0.4, 100)],
      bufala: [t('USD Efectivo', 0.5, 100)],
    };
    const pesos: BuyerEntry = { vaca: [t('Pesos Efectivo', 4000, 100)], bufala: dollars.bufala };
    const ranking = rankBuyers(
      new Map([
        ['Pesos', pesos],
        ['Dólares', dollars],
      ]),
      { bcv: 36, p2p: 45, cop: 0 },
      { vaca: 10, bufala: 10 },
    );
    expect(ranking.map((r) => [r.name, r.totalEst, r.avgPrice, r.valVaca, r.valBufala, r.sinTasa])).toEqual([
      ['Dólares', 9, 0.45, 0.4, 0.5, null],
      ['Pesos', null, null, null, 0.5, 'COP'],
    ]);
    // Without cow litres the pesos price plays no part.
    expect(
      rankBuyers(new Map([['Pesos', pesos]]), { bcv: 36, p2p: 45, cop: 0 }, { vaca: 0, bufala: 10 })[0]
        .totalEst,
    ).toBe(5);
  });
});

describe('rankBuyers', () => {
  const rates = { bcv: 36, p2p: 45, cop: 4000 };
  const a: BuyerEntry = { vaca: [t('USD Tasa P2P', 0.45, 100)], bufala: [t('USD Efectivo', 0.6, 100)] };
  const b: BuyerEntry = { vaca: mix, bufala: [t('USD Tasa BCV', 0.7, 100)] };

  it('puts the buyer who pays most for the estimated litres first', () => {
    const ranking = rankBuyers(
      new Map([
        ['B', b],
        ['A', a],
      ]),
      rates,
      { vaca: 75, bufala: 40 },
    );
    expect(ranking.map((r) => r.name)).toEqual(['A', 'B']);
    expect(ranking[0].totalEst).toBeCloseTo(57.75, 10);
    expect(ranking[0].avgPrice!.toFixed(3)).toBe('0.502');
    expect(ranking[1].totalEst).toBeCloseTo(55.4, 10);
    expect(((ranking[1].totalEst! / ranking[0].totalEst!) * 100).toFixed(1)).toBe('95.9');
  });

  it('keeps the map order for equal totals and gives zeros without litres', () => {
    const ranking = rankBuyers(
      new Map([
        ['Ana', a],
        ['Beto', b],
        ['Caro', a],
      ]),
      rates,
      { vaca: 0, bufala: 0 },
    );
    expect(ranking.map((r) => [r.name, r.totalEst, r.avgPrice])).toEqual([
      ['Ana', 0, 0],
      ['Beto', 0, 0],
      ['Caro', 0, 0],
    ]);
  });
});

it('summarises the tranches without their currency words', () => {
  expect(trancheSummary(mix)).toBe('60% Tasa BCV + 40% Efectivo');
});
