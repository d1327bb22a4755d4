// "INFORME DE INSUMOS / BODEGA": the store's items as report rows, their filters and totals.
import { farmDayOfText } from '@/platform/bridge/dates';
import { rowsToHeaderRecords } from '@/reports/export/exportRecords';
import { columnsCsvRequest, type CsvRequest } from '@/reports/export/exportReportCsv';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportStat, RowMode } from '@/reports/reportTypes';
import type { Supply, SupplyShelf } from './supplyTypes';

// Stamps are instants: each shows its farm day.
const stampDay = (v: unknown) => (v ? farmDayOfText(String(v)) || String(v).slice(0, 10) : '—');

export const ALL = 'all';

export interface SupplyReportRow extends Supply {
  _idx: number;
  _shelf: string;
  _stock_status: 'OK' | 'BAJO';
  _stock_value?: number;
}

export interface SupplyReportFilters {
  shelf: string;
  stock: typeof ALL | 'ok' | 'low';
  search: string;
}

const money = (n: number) => `$${n.toLocaleString()}`;
const dash = (value: unknown) =>
  value === undefined || value === null || value === '' ? '—' : String(value);
const numberOf = (value: unknown) =>
  value === undefined || value === null || value === '' ? 0 : Number(value) || 0;

export const SUPPLY_REPORT_COLUMNS: ReportColumn<SupplyReportRow>[] = [
  { key: '_idx', header: '#', width: '28px', align: 'center' },
  { key: 'name', header: 'Nombre', width: '130px', bold: true },
  { key: '_shelf', header: 'Estante', width: '80px' },
  { key: 'quantity', header: 'Cant.', width: '54px', align: 'right', bold: true },
  { key: 'unit', header: 'Und', width: '46px' },
  { key: 'min_stock', header: 'Min', width: '46px', align: 'right' },
  {
    key: 'cost_avg',
    header: 'Costo',
    width: '70px',
    align: 'right',
    format: (v) => (numberOf(v) ? money(numberOf(v)) : '-'),
  },
  { key: 'expiry_date', header: 'Vence', width: '72px', format: (v) => (v ? String(v) : '-') },
  { key: 'description', header: 'Descripción', width: '160px', format: (v) => (v ? String(v) : '') },
  { key: '_stock_status', header: 'Est.' },
  { key: 'id', header: 'ID', width: '110px', format: dash },
  { key: 'shelf_id', header: 'Shelf ID', width: '110px', format: dash },
  {
    key: '_stock_value',
    header: 'Valor stock',
    width: '80px',
    align: 'right',
    format: (_, row) => {
      const value = numberOf(row.quantity) * numberOf(row.cost_avg);
      return value ? `$${value.toFixed(2)}` : '—';
    },
  },
  { key: 'hacienda_id', header: 'Hacienda ID', width: '110px', format: dash },
  { key: 'user_id', header: 'User ID', width: '110px', format: dash },
  { key: 'created_at', header: 'Creado', width: '90px', format: stampDay },
  {
    key: 'updated_at',
    header: 'Actualizado',
    width: '90px',
    format: stampDay,
  },
];

export const SUPPLY_ADVANCED_KEYS = [
  'id',
  'shelf_id',
  '_stock_value',
  'hacienda_id',
  'user_id',
  'created_at',
  'updated_at',
];
export const SUPPLY_HIDDEN_KEYS = [...SUPPLY_ADVANCED_KEYS, 'description'];

/** "OK" from the alert threshold up, "BAJO" below it. */
export const reportStockStatus = (item: Pick<Supply, 'quantity' | 'min_stock'>): 'OK' | 'BAJO' =>
  numberOf(item.quantity) >= numberOf(item.min_stock) ? 'OK' : 'BAJO';

export function filterSupplyReportRows(
  items: Supply[],
  shelves: SupplyShelf[],
  filters: SupplyReportFilters,
): SupplyReportRow[] {
  const needle = filters.search.trim().toLowerCase();
  const labels = new Map(shelves.map((s) => [s.id, s.label]));
  return items
    .filter((item) => filters.shelf === ALL || (!!item.shelf_id && item.shelf_id === filters.shelf))
    .filter((item) => {
      if (filters.stock === ALL) return true;
      return (reportStockStatus(item) === 'OK') === (filters.stock === 'ok');
    })
    .filter((item) => !needle || item.name.toLowerCase().includes(needle))
    .map((item, index) => ({
      ...item,
      _idx: index + 1,
      _shelf: (item.shelf_id && labels.get(item.shelf_id)) || '-',
      _stock_status: reportStockStatus(item),
    }));
}

export function supplyReportTotals(rows: SupplyReportRow[]) {
  const ok = rows.filter((r) => r._stock_status === 'OK').length;
  const value = rows.reduce((sum, r) => sum + numberOf(r.cost_avg) * numberOf(r.quantity), 0);
  return { total: rows.length, ok, low: rows.length - ok, value };
}

export function supplyReportStats(rows: SupplyReportRow[]): ReportStat[] {
  const t = supplyReportTotals(rows);
  return [
    { label: 'Total Insumos', value: t.total },
    { label: 'Stock Normal', value: t.ok },
    { label: 'Stock Bajo', value: t.low },
    { label: 'Valor Estimado', value: money(t.value) },
  ];
}

export function shelfFilterLabel(shelfId: string, shelves: SupplyShelf[]): string {
  if (shelfId === ALL) return 'Todos';
  return shelves.find((s) => s.id === shelfId)?.label ?? shelfId;
}

export const stockFilterLabel = (stock: SupplyReportFilters['stock']) =>
  stock === ALL ? 'Todos' : stock === 'ok' ? 'Normal' : 'Bajo';

export function supplyModeLabel(mode: RowMode, selected: number): string {
  return mode === 'selected' ? `Selección (${selected})` : 'Todas filtradas';
}

export function supplyXlsxRequest(options: {
  rows: SupplyReportRow[];
  columns: ReportColumn<SupplyReportRow>[];
  farmName: string;
  filtersSummary: string;
}): XlsxRequest {
  const t = supplyReportTotals(options.rows);
  return {
    title: 'INFORME DE INSUMOS / BODEGA',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [24, 20],
    summaryRows: [
      ['RESUMEN'],
      ['Total Insumos', t.total],
      ['Stock Normal', t.ok],
      ['Stock Bajo', t.low],
      ['Valor Estimado', t.value],
    ],
    sheets: [{ name: 'Insumos', rows: rowsToHeaderRecords(options.rows, options.columns) }],
    filenameBase: 'insumos',
  };
}

export const supplyCsvRequest = (
  rows: SupplyReportRow[],
  columns: ReportColumn<SupplyReportRow>[],
): CsvRequest => columnsCsvRequest(rows, columns, 'insumos');
