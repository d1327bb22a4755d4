import { describe, expect, it } from 'vitest';
import { computeSalesStats, salePasses, yearChoices } from './salesStats';
import type { Sale } from './saleTypes';

const sale = (over: Partial<Sale>): Sale => ({
  fecha_inicio: '01/03/2025',
  fecha_cierre: '07/03/2025',
  litros: 0,
  tipo: 'Vaca',
  precio_cop: 0,
  precio_usd: 0,
  ...over,
});

describe('computeSalesStats', () => {
  it('counts three cow sales over four weeks and values them at the parallel rate', () => {
    const sales = [1, 2, 3].map((d) => sale({ fecha_cierre: `0${d}/03/2025`, litros: 700, precio_usd: 0.5 }));
    expect(computeSalesStats(sales, { bcv: 36, p2p: 45 })).toEqual({
      avgVaca4Sem: 75,
      avgBufala4Sem: 0,
      ingresoSemanalP2P: 280,
      totalLitros4Sem: 2100,
      ingresoSinTasa: null,
    });
  });

  it('takes only the newest four of each kind, by closing date or else by start date', () => {
    const sales = [
      sale({ fecha_cierre: '01/01/2025', litros: 1000 }), // the oldest: left out
      sale({ fecha_cierre: '10/02/2025', litros: 28 }),
      sale({ fecha_cierre: '', fecha_inicio: '20/02/2025', litros: 28 }),
      sale({ fecha_cierre: '2025-02-25', litros: 28 }),
      sale({ fecha_cierre: '01/03/2025', tipo: 'VACA', litros: 28 }),
      sale({ tipo: 'Bufala', litros: 56, precio_usd: 1 }),
      sale({ tipo: 'Cabra', litros: 999 }),
    ];
    const stats = computeSalesStats(sales, { bcv: 0, p2p: 0 });
    expect(stats.avgVaca4Sem).toBe(4);
    expect(stats.avgBufala4Sem).toBe(2);
    expect(stats.totalLitros4Sem).toBe(168);
    expect(stats.ingresoSemanalP2P).toBeNull();
  });

  it.each([
    [{ bcv: 60, p2p: 0 }, null, 'P2P'],
    [{ bcv: 0, p2p: 45 }, null, 'BCV'],
    [{ bcv: 0, p2p: 0 }, null, 'BCV'],
    [{ bcv: 45, p2p: 45 }, 50, null],
  ])('values a sale at the parallel rate only with both rates (%j)', (rates, income, lacks) => {
    const stats = computeSalesStats([sale({ litros: 100, precio_usd: 0.5 })], rates);
    expect([stats.ingresoSemanalP2P, stats.ingresoSinTasa]).toEqual([income, lacks]);
    expect(computeSalesStats([sale({ litros: 100 })], rates).ingresoSemanalP2P).toBe(0);
  });

  it('gives zeros for no sales', () => {
    expect(computeSalesStats([], { bcv: 36, p2p: 45 })).toEqual({
      avgVaca4Sem: 0,
      avgBufala4Sem: 0,
      ingresoSemanalP2P: 0,
      totalLitros4Sem: 0,
      ingresoSinTasa: null,
    });
  });
});

describe('the history filters', () => {
  it.each([
    [sale({ fecha_inicio: '15/03/2025', fecha_cierre: '02/04/2025' }), 'Vaca', 2025, 3, true],
    [sale({ fecha_inicio: '15/03/2025', tipo: 'VACA' }), 'Vaca', 2025, 0, true],
    [sale({ fecha_inicio: '2025-03-15' }), 'Todos', 2025, 3, true],
    [sale({ fecha_inicio: '28/02/2025', fecha_cierre: '05/03/2025' }), 'Todos', 2025, 3, false],
    [sale({ fecha_inicio: '15/03/2024' }), 'Todos', 2025, 0, false],
    [sale({ tipo: 'Bufala' }), 'Vaca', 2025, 0, false],
  ])('%j with %s %i month %i passes: %s', (s, kind, year, month, passes) => {
    expect(salePasses(s, kind, year, month)).toBe(passes);
  });

  it('offers the sales years and the current one, newest first', () => {
    const sales = [
      sale({ fecha_inicio: '01/01/2019' }),
      sale({ fecha_inicio: '2031-05-01' }),
      sale({ fecha_inicio: '' }),
    ];
    expect(yearChoices(sales, new Date(2026, 11, 15))).toEqual([2031, 2026, 2019]);
  });
});
