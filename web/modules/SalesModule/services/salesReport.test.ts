import { describe, expect, it } from 'vitest';
import { mergeColumnConfig, resolveVisibleColumns } from '@/reports/builder/columnConfig';
import { rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { Sale } from './saleTypes';
import {
  SALES_HIDDEN_KEYS,
  SALES_REPORT_COLUMNS,
  referenceRates,
  salesReportRowId,
  salesReportRows,
  salesReportStats,
  salesReportTotals,
  salesXlsxRequest,
} from './salesReport';

const sale = (over: Partial<Sale>): Sale => ({
  fecha_inicio: '01/03/2025',
  fecha_cierre: '07/03/2025',
  litros: 0,
  tipo: 'Vaca',
  precio_cop: 0,
  precio_usd: 0,
  ...over,
});
const MARCH = { kind: 'Todos', year: 2025, month: 3 };

describe('the sales report', () => {
  const sales = [
    sale({ id: 'a', litros: 100, precio_usd: 0.5, tasa_p2p: 40 }),
    sale({ id: 'b', litros: 200, precio_usd: 0.45, fecha_inicio: '2025-03-10', tipo: 'BUFALA' }),
    sale({ id: 'c', litros: 999, fecha_inicio: '28/02/2025', fecha_cierre: '03/03/2025' }),
  ];

  it('values each sale at its own parallel rate, or at the reference', () => {
    const ref = referenceRates({ bcv: 36.5, p2p: 0 });
    expect(ref).toEqual({ p2p: 36.5, bcv: 36.5 });
    const rows = salesReportRows(sales, MARCH, ref);
    expect(rows.map((r) => [r.id, r._idx, r._rateP2P, r._totalBsP2P])).toEqual([
      ['a', 1, 40, 2000],
      ['b', 2, 36.5, 3285],
    ]);
    const totals = salesReportTotals(rows);
    expect(totals).toMatchObject({ count: 2, litros: 300, usd: 140, bsP2P: 5285 });
    expect(totals.meanUsdPerLitre.toFixed(4)).toBe('0.4667');
  });

  it.each([
    [{ kind: 'Bufala', year: 2025, month: 0 }, ['b']],
    [{ kind: 'Todos', year: 2025, month: 2 }, ['c']],
    [{ kind: 'Todos', year: 2024, month: 0 }, []],
  ])('filters %j by the start date and the kind', (filters, ids) => {
    expect(salesReportRows(sales, filters, { p2p: 0, bcv: 0 }).map((r) => r.id)).toEqual(ids);
  });

  it.each([
    [null, { p2p: 0, bcv: 0 }],
    [
      { bcv: 'x', p2p: Number.NaN },
      { p2p: 0, bcv: 0 },
    ],
    [
      { bcv: 0, p2p: 45 },
      { p2p: 45, bcv: 45 },
    ],
    [
      { bcv: 36, p2p: 45 },
      { p2p: 45, bcv: 36 },
    ],
  ])('takes the references %j as %j', (fetched, ref) => {
    expect(referenceRates(fetched)).toEqual(ref);
  });

  it('shows nine columns at first, and "—" where a sale has no buyer or a unit price', () => {
    const shown = resolveVisibleColumns(
      SALES_REPORT_COLUMNS,
      mergeColumnConfig(SALES_REPORT_COLUMNS, [], SALES_HIDDEN_KEYS),
    );
    expect(shown.map((c) => c.header)).toEqual([
      '#',
      'Inicio',
      'Cierre',
      'Litros',
      'Tipo',
      'USD/L',
      'Total USD',
      'P2P',
      'Total Bs P2P',
    ]);
    const [zero] = salesReportRows([sale({ litros: 0, precio_usd: 0.5 })], MARCH, { p2p: 0, bcv: 0 });
    const [record] = rowsToHeaderRecords([zero], SALES_REPORT_COLUMNS);
    expect(record).toMatchObject({
      Inicio: '01/03/2025',
      Comprador: '—',
      P2P: '-',
      '$/Bs P2P unitario': '—',
      '$/Bs BCV unitario': '—',
      Creado: '—',
    });
    expect(salesReportRowId(zero)).toBe('01/03/2025::07/03/2025::0::Vaca');
  });

  it('leaves the reference cells of the workbook empty when no rate came', () => {
    const rows = salesReportRows(sales, MARCH, { p2p: 0, bcv: 0 });
    const request = salesXlsxRequest({
      rows,
      columns: SALES_REPORT_COLUMNS,
      ref: { p2p: 0, bcv: 0 },
      farmName: 'La Esperanza',
      filtersSummary: '',
    });
    expect(request.summaryRows.slice(-2)).toEqual([
      ['Tasa P2P Ref.', ''],
      ['Tasa BCV Ref.', ''],
    ]);
    expect(request.summaryRows[3]).toEqual(['Promedio USD/L', '0.4667']);
    expect(request.sheets.map((s) => [s.name, s.rows.length])).toEqual([['Ventas', 2]]);
  });

  it('shows "—" and why for bolívars of a sale without its own rate while no reference came', () => {
    const rows = salesReportRows(sales, MARCH, { p2p: 0, bcv: 0 });
    // The sale with its own parallel rate keeps its bolívars; the other would be Bs 0.
    expect(rows.map((r) => [r.id, r._totalBsP2P, r._totalBsBCV])).toEqual([
      ['a', 2000, null],
      ['b', null, null],
    ]);
    expect(rowsToHeaderRecords(rows, SALES_REPORT_COLUMNS).map((r) => r['Total Bs P2P'])).toEqual([
      `Bs ${(2000).toLocaleString()}`,
      '—',
    ]);
    const totals = salesReportTotals(rows);
    expect([totals.usd, totals.bsP2P, totals.bsBCV]).toEqual([140, null, null]);
    expect(salesReportStats(totals).at(-1)).toEqual({
      label: 'Total Bs P2P',
      value: '—',
      unit: 'sin tasa BCV',
    });
    const summary = salesXlsxRequest({
      rows,
      columns: SALES_REPORT_COLUMNS,
      ref: { p2p: 0, bcv: 0 },
      farmName: 'F',
      filtersSummary: '',
    }).summaryRows;
    expect(summary.slice(5, 7)).toEqual([
      ['Total Bs P2P', '— sin tasa BCV'],
      ['Total Bs BCV', '— sin tasa BCV'],
    ]);
    // A sale worth nothing needs no rate.
    const [free] = salesReportRows([sale({ litros: 10 })], MARCH, { p2p: 0, bcv: 0 });
    expect(free._totalBsP2P).toBe(0);
  });
});
