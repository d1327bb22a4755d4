import { formatReportDate, formatReportStamp } from '@/reports/template/reportDates';
import { rowsToHeaderRecords, type ExportRecord } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import { columnsCsvRequest, type CsvRequest } from '@/reports/export/exportReportCsv';
import type { ReportColumn } from '@/reports/reportTypes';
import type { BirthRecord } from '@/modules/GenealogyModule';
import type { InventoryMovementRecord } from './inventoryTypes';

export type InventoryReportRow = InventoryMovementRecord & { _idx: number };

const dash = (value: unknown) => (value == null || value === '' ? '-' : String(value));
const longDash = (value: unknown) => (value == null || value === '' ? '—' : String(value));
const stamp = formatReportStamp;

export const INVENTORY_REPORT_COLUMNS: ReportColumn<InventoryReportRow>[] = [
  { header: '#', key: '_idx', width: '28px', align: 'center' },
  { header: 'Fecha', key: 'date', width: '72px', format: (v) => formatReportDate(v as string) },
  { header: 'Accion', key: 'action', width: '80px' },
  { header: 'Cant.', key: 'quantity', width: '48px', align: 'right', bold: true },
  { header: 'Lote', key: 'lote', width: '80px' },
  { header: 'Dueño', key: 'owner', width: '80px' },
  { header: 'Tipo', key: 'animal_type', width: '60px', format: dash },
  { header: 'Sexo', key: 'sex', width: '50px', format: dash },
  { header: 'Peso', key: 'weight', width: '54px', align: 'right', format: (v) => (v ? String(v) : '-') },
  { header: 'Obs.', key: 'observation', width: '110px', format: dash },
  { header: 'ID movimiento', key: 'id', width: '110px', format: longDash },
  { header: 'Hacienda ID', key: 'hacienda_id', width: '110px', format: longDash },
  { header: 'User ID', key: 'user_id', width: '110px', format: longDash },
  { header: 'Creado', key: 'created_at', width: '90px', format: stamp },
  { header: 'Actualizado', key: 'updated_at', width: '90px', format: stamp },
  {
    header: 'Peso unitario',
    key: '_unit_weight',
    width: '60px',
    align: 'right',
    format: (_v, row) => (row.weight && row.quantity ? (row.weight / row.quantity).toFixed(1) : '—'),
  },
];

export const INVENTORY_ADVANCED_COLUMN_KEYS = [
  'id',
  'hacienda_id',
  'user_id',
  'created_at',
  'updated_at',
  '_unit_weight',
];
export const INVENTORY_HIDDEN_COLUMN_KEYS = ['observation', ...INVENTORY_ADVANCED_COLUMN_KEYS];

export const ALL = 'Todos';

export interface InventoryReportFilters {
  action: string;
  lote: string;
  owner: string;
}

/** Distinct values in order of first appearance; `keepEmpty` keeps the empty text as a value. */
export function distinctInOrder(values: readonly string[], keepEmpty: boolean): string[] {
  const seen = new Set<string>();
  for (const value of values) if (keepEmpty || value) seen.add(value);
  return [...seen];
}

/** The movements that pass the three filters, in load order, numbered from 1. */
export function filterReportRows(
  movements: readonly InventoryMovementRecord[],
  filters: InventoryReportFilters,
): InventoryReportRow[] {
  return movements
    .filter(
      (m) =>
        (filters.action === ALL || m.action === filters.action) &&
        (filters.lote === ALL || m.lote === filters.lote) &&
        (filters.owner === ALL || m.owner === filters.owner),
    )
    .map((m, i) => ({ ...m, _idx: i + 1 }));
}

export interface InventoryReportCounts {
  total: number;
  entradas: number;
  salidas: number;
  nacimientos: number;
  muertes: number;
}

/** Exact actions only: moves between lots count in the total alone. */
export function countReportRows(rows: readonly InventoryMovementRecord[]): InventoryReportCounts {
  const count = (action: string) => rows.filter((r) => r.action === action).length;
  return {
    total: rows.length,
    entradas: count('Entrada'),
    salidas: count('Salida'),
    nacimientos: count('Nacimiento'),
    muertes: count('Muerte'),
  };
}

export function countStats(counts: InventoryReportCounts) {
  return [
    { label: 'Total Movimientos', value: counts.total },
    { label: 'Entradas', value: counts.entradas },
    { label: 'Salidas', value: counts.salidas },
    { label: 'Nacimientos', value: counts.nacimientos },
    { label: 'Muertes', value: counts.muertes },
  ];
}

export function reportModeLabel(mode: string, selectedCount: number): string {
  return mode === 'selected' ? `Selección (${selectedCount})` : 'Todas filtradas';
}

export function birthSheetRecords(births: readonly BirthRecord[]): ExportRecord[] {
  return births.map((birth, i) => ({
    '#': i + 1,
    Fecha: formatReportDate(birth.date),
    Sexo: birth.sex ?? '',
    'Codigo Cria': birth.child_code ?? '',
    Especie: birth.animal_type ?? '',
    Madre: birth.mother_id ?? '',
    Padre: birth.father_id ?? '',
    'Peso (kg)': birth.weight ?? '',
    Condicion: birth.condition ?? '',
    Observacion: birth.observation ?? '',
  }));
}

/** The workbook: the report rows, and all births when asked and there are any. */
export function inventoryXlsxRequest(options: {
  rows: InventoryReportRow[];
  columns: ReportColumn<InventoryReportRow>[];
  births: readonly BirthRecord[];
  includeBirths: boolean;
  farmName: string;
  filtersSummary: string;
}): XlsxRequest {
  const counts = countReportRows(options.rows);
  const sheets = [{ name: 'Movimientos', rows: rowsToHeaderRecords(options.rows, options.columns) }];
  if (options.includeBirths && options.births.length > 0)
    sheets.push({ name: 'Nacimientos', rows: birthSheetRecords(options.births) });
  return {
    title: 'INFORME DE INVENTARIO',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [24, 16],
    summaryRows: [['RESUMEN'], ...countStats(counts).map((s) => [s.label, s.value])],
    sheets,
    filenameBase: 'inventario',
  };
}

export const inventoryCsvRequest = (
  rows: InventoryReportRow[],
  columns: ReportColumn<InventoryReportRow>[],
): CsvRequest => columnsCsvRequest(rows, columns, 'inventario');
