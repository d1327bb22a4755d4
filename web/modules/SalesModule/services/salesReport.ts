import { rowsToHeaderRecords } from '@/reports/export/exportRecords';
import { columnsCsvRequest, type CsvRequest } from '@/reports/export/exportReportCsv';
import type { XlsxRequest } from '@/reports/export/workbook';
import { formatReportDate, formatReportStamp } from '@/reports/template/reportDates';
import type { ReportColumn, ReportStat } from '@/reports/reportTypes';
import { missingRateReason, missingRateText, NO_FIGURE } from '@/platform/rates/missingRate';
import type { Sale } from './saleTypes';
import { yearMonthOf } from './salesStats';

export const REPORT_TITLE = 'INFORME DE VENTAS DE LECHE';
export const REPORT_FILE = 'ventas_leche';

/**
 * A sale of the report with its dollar total and its bolívar references; a bolívar total is none
 * when the sale has no rate of its own and no reference rate came (never the dollars × 0). Each
 * reference falls back on the other dollar rate, so none came: "sin tasa BCV".
 */
export interface SalesReportRow extends Sale {
  _idx: number;
  _totalUsd: number;
  _rateP2P: number;
  _rateBCV: number;
  _totalBsP2P: number | null;
  _totalBsBCV: number | null;
  // The screen's sales carry none of these; their columns show "—".
  comprador?: string;
  hacienda_id?: string;
  user_id?: string;
  created_at?: string;
  updated_at?: string;
}

export interface ReferenceRates {
  p2p: number;
  bcv: number;
}

export interface SalesReportFilters {
  kind: string;
  year: number;
  /** 0 for every month. */
  month: number;
}

const usable = (n: unknown): n is number => typeof n === 'number' && Number.isFinite(n) && n > 0;

/** The parallel reference falls back on the official rate and the other way round. */
export function referenceRates(fetched: { bcv?: unknown; p2p?: unknown } | null): ReferenceRates {
  const p2p = usable(fetched?.p2p) ? fetched.p2p : usable(fetched?.bcv) ? fetched.bcv : 0;
  const bcv = usable(fetched?.bcv) ? fetched.bcv : usable(fetched?.p2p) ? fetched.p2p : 0;
  return { p2p, bcv };
}

export function salesReportRowId(row: Sale): string {
  return row.id || `${row.fecha_inicio}::${row.fecha_cierre}::${row.litros}::${row.tipo}`;
}

/** The sales that pass the filters, in the list's order, valued in dollars and bolívares. */
export function salesReportRows(
  sales: Sale[],
  filters: SalesReportFilters,
  ref: ReferenceRates,
): SalesReportRow[] {
  return sales
    .filter((sale) => {
      if (filters.kind !== 'Todos' && (sale.tipo ?? '').toLowerCase() !== filters.kind.toLowerCase())
        return false;
      const start = yearMonthOf(sale.fecha_inicio ?? '');
      return start.year === filters.year && (filters.month === 0 || start.month === filters.month);
    })
    .map((sale, i) => {
      const totalUsd = (sale.litros || 0) * (sale.precio_usd || 0);
      const rateP2P = usable(sale.tasa_p2p) ? sale.tasa_p2p : ref.p2p;
      const rateBCV = usable(sale.tasa_bcv) ? sale.tasa_bcv : ref.bcv;
      const inBs = (rate: number) => (totalUsd !== 0 && !usable(rate) ? null : totalUsd * rate);
      return {
        ...sale,
        _idx: i + 1,
        _totalUsd: totalUsd,
        _rateP2P: rateP2P,
        _rateBCV: rateBCV,
        _totalBsP2P: inBs(rateP2P),
        _totalBsBCV: inBs(rateBCV),
      };
    });
}

export interface SalesReportTotals {
  count: number;
  litros: number;
  usd: number;
  /** None while a row's bolívar total is unknown. */
  bsP2P: number | null;
  bsBCV: number | null;
  meanUsdPerLitre: number;
}

export function salesReportTotals(rows: SalesReportRow[]): SalesReportTotals {
  const sum = (pick: (r: SalesReportRow) => number) => rows.reduce((s, r) => s + pick(r), 0);
  const known = (pick: (r: SalesReportRow) => number | null) =>
    rows.some((r) => pick(r) === null) ? null : sum((r) => pick(r) ?? 0);
  const litros = sum((r) => r.litros || 0);
  const usd = sum((r) => r._totalUsd);
  return {
    count: rows.length,
    litros,
    usd,
    bsP2P: known((r) => r._totalBsP2P),
    bsBCV: known((r) => r._totalBsBCV),
    meanUsdPerLitre: litros > 0 ? usd / litros : 0,
  };
}

const grouping = (max: number, min = 0) =>
  new Intl.NumberFormat(undefined, { minimumFractionDigits: min, maximumFractionDigits: max });
const whole = grouping(0);
const upToTwo = grouping(2);
const upToFour = grouping(4);
const dash = (v: unknown) => (v === undefined || v === null || v === '' ? '—' : String(v));
const twoOrDash = (v: unknown) => (Number(v) ? Number(v).toFixed(2) : '-');
const stampDay = formatReportStamp;
const bsOrDash = (v: unknown) => (v === null ? NO_FIGURE : `Bs ${whole.format(Number(v) || 0)}`);
const unitBs = (rate: '_rateP2P' | '_rateBCV') => (_: unknown, row: SalesReportRow) =>
  row.litros && row[rate] && row.precio_usd ? `Bs ${(row.precio_usd * row[rate]).toFixed(2)}/L` : '—';

export const SALES_REPORT_COLUMNS: ReportColumn<SalesReportRow>[] = [
  { key: '_idx', header: '#', width: '28px', align: 'center' },
  { key: 'fecha_inicio', header: 'Inicio', width: '72px', format: (v) => formatReportDate(v as string) },
  { key: 'fecha_cierre', header: 'Cierre', width: '72px', format: (v) => formatReportDate(v as string) },
  {
    key: 'litros',
    header: 'Litros',
    width: '64px',
    align: 'right',
    bold: true,
    format: (v) => whole.format(Number(v) || 0),
  },
  { key: 'tipo', header: 'Tipo', width: '50px' },
  { key: 'comprador', header: 'Comprador', width: '80px', format: dash },
  {
    key: 'precio_usd',
    header: 'USD/L',
    width: '70px',
    align: 'right',
    format: (v) => `$${upToFour.format(Number(v) || 0)}`,
  },
  {
    key: '_totalUsd',
    header: 'Total USD',
    width: '82px',
    align: 'right',
    bold: true,
    format: (v) => `$${upToTwo.format(Number(v) || 0)}`,
  },
  { key: '_rateP2P', header: 'P2P', width: '58px', align: 'right', format: twoOrDash },
  { key: '_rateBCV', header: 'BCV', width: '58px', align: 'right', format: twoOrDash },
  {
    key: '_totalBsP2P',
    header: 'Total Bs P2P',
    width: '90px',
    align: 'right',
    format: bsOrDash,
  },
  {
    key: '_totalBsBCV',
    header: 'Total Bs BCV',
    width: '90px',
    align: 'right',
    format: bsOrDash,
  },
  { key: 'id', header: 'ID venta', width: '110px', format: dash },
  {
    key: '_unit_bs_p2p',
    header: '$/Bs P2P unitario',
    width: '80px',
    align: 'right',
    format: unitBs('_rateP2P'),
  },
  {
    key: '_unit_bs_bcv',
    header: '$/Bs BCV unitario',
    width: '80px',
    align: 'right',
    format: unitBs('_rateBCV'),
  },
  { key: 'hacienda_id', header: 'Hacienda ID', width: '110px', format: dash },
  { key: 'user_id', header: 'User ID', width: '110px', format: dash },
  { key: 'created_at', header: 'Creado', width: '90px', format: stampDay },
  { key: 'updated_at', header: 'Actualizado', width: '90px', format: stampDay },
];

export const SALES_ADVANCED_KEYS = [
  'id',
  '_unit_bs_p2p',
  '_unit_bs_bcv',
  'hacienda_id',
  'user_id',
  'created_at',
  'updated_at',
];
export const SALES_HIDDEN_KEYS = ['comprador', '_rateBCV', '_totalBsBCV', ...SALES_ADVANCED_KEYS];

export function salesReportStats(totals: SalesReportTotals): ReportStat[] {
  return [
    { label: 'Total Ventas', value: totals.count },
    { label: 'Total Litros', value: whole.format(totals.litros), unit: 'L' },
    { label: 'Promedio USD/L', value: `$${totals.meanUsdPerLitre.toFixed(4)}` },
    { label: 'Total USD', value: `$${upToTwo.format(totals.usd)}` },
    totals.bsP2P === null
      ? { label: 'Total Bs P2P', value: NO_FIGURE, unit: missingRateReason('BCV') }
      : { label: 'Total Bs P2P', value: `Bs ${whole.format(totals.bsP2P)}` },
  ];
}

export function salesXlsxRequest(options: {
  rows: SalesReportRow[];
  columns: ReportColumn<SalesReportRow>[];
  ref: ReferenceRates;
  farmName: string;
  filtersSummary: string;
}): XlsxRequest {
  const t = salesReportTotals(options.rows);
  return {
    title: REPORT_TITLE,
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [24, 22],
    summaryRows: [
      ['RESUMEN'],
      ['Total Ventas', t.count],
      ['Total Litros', t.litros],
      ['Promedio USD/L', t.meanUsdPerLitre.toFixed(4)],
      ['Total USD', t.usd],
      ['Total Bs P2P', t.bsP2P ?? missingRateText('BCV')],
      ['Total Bs BCV', t.bsBCV ?? missingRateText('BCV')],
      ['Tasa P2P Ref.', options.ref.p2p || ''],
      ['Tasa BCV Ref.', options.ref.bcv || ''],
    ],
    sheets: [{ name: 'Ventas', rows: rowsToHeaderRecords(options.rows, options.columns) }],
    filenameBase: REPORT_FILE,
  };
}

export const salesCsvRequest = (options: {
  rows: SalesReportRow[];
  columns: ReportColumn<SalesReportRow>[];
}): CsvRequest => columnsCsvRequest(options.rows, options.columns, REPORT_FILE);
