// The fattening report's rows, columns, figures, lots and files, apart from its dialog.
import { createElement } from 'react';
import { buildFiltersSummary, buildGroupedExportRows } from '@/reports/export/exportRecords';
import { groupedCsvRequest, type CsvRequest, type GroupedReport } from '@/reports/export/exportReportCsv';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat, RowMode } from '@/reports/reportTypes';
import { formatReportDate, formatReportStamp } from '@/reports/template/reportDates';
import type { CebaAnimal, CebaLote } from '../services/cebaTypes';

export type CebaReportRow = CebaAnimal & {
  _idx: number;
  created_at?: string | null;
  updated_at?: string | null;
};

export interface CebaReportFilters {
  type: 'all' | 'vacuno' | 'bufalo';
  lote: string;
  status: 'all' | 'activo' | 'vendido' | 'muerto' | 'transferido';
}

export const ALL_CEBA_FILTERS: CebaReportFilters = { type: 'all', lote: 'all', status: 'all' };

export const CEBA_REPORT_CATEGORY_LABELS: Record<string, string> = {
  mauto: 'Mauto',
  novillo: 'Novillo',
  novilla: 'Novilla',
  toro_descarte: 'Toro Descarte',
  vaca_descarte: 'Vaca Descarte',
  otro: 'Otro',
};

export const GDP_TREND_LABELS: Record<string, string> = {
  subiendo: '↑ Subiendo',
  estable: '→ Estable',
  bajando: '↓ Bajando',
  unknown: '—',
};

export const cebaReportRowId = (row: Pick<CebaAnimal, 'id' | 'tag_number' | 'entry_date'>) =>
  row.id || `${row.tag_number}::${row.entry_date}`;

/** The animals the dialog's filters keep, numbered 1, 2, 3… before any hand selection. */
export function filterCebaReportRows(animals: readonly CebaAnimal[], f: CebaReportFilters): CebaReportRow[] {
  return animals
    .filter(
      (a) =>
        (f.type === 'all' || a.animal_type === f.type) &&
        (f.lote === 'all' || (a.current_lote ?? '') === f.lote) &&
        (f.status === 'all' || a.status === f.status),
    )
    .map((a, i) => ({ ...a, _idx: i + 1 }));
}

const isNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const missing = (v: unknown) => v === null || v === undefined || v === '';
const text = (v: unknown) => (missing(v) ? '—' : String(v));
const num = (v: unknown) => (isNumber(v) ? v : '—');
const fixed = (decimals: number) => (v: unknown) => (isNumber(v) ? v.toFixed(decimals) : '—');
const date = formatReportStamp;
const projection =
  (field: keyof CebaAnimal['projection'], format: (v: unknown) => string | number) =>
  (_v: unknown, row: CebaReportRow) =>
    format(row.projection?.[field]);
const purchase =
  (field: keyof CebaAnimal['purchase_info'], format: (v: unknown) => string | number = text) =>
  (_v: unknown, row: CebaReportRow) =>
    format(row.purchase_info?.[field]);
const currentWeight = (row: CebaReportRow) =>
  isNumber(row.current_weight) ? row.current_weight : row.entry_weight;
const wholeThen = (suffix: string) => (v: number) => `${Math.round(v)}${suffix}`;

const STATUS_CHIP: Record<string, string> = { activo: 'Act', vendido: 'Vend' };

function statusChip(value: unknown) {
  const status = String(value ?? '');
  const active = status === 'activo';
  return createElement(
    'span',
    {
      style: {
        background: active ? '#D1FAE5' : '#FEE2E2',
        color: active ? '#065F46' : '#991B1B',
        borderRadius: 4,
        padding: '1px 5px',
        fontWeight: 600,
        fontSize: 9,
      },
    },
    STATUS_CHIP[status] ?? status,
  );
}

export const CEBA_REPORT_COLUMNS: ReportColumn<CebaReportRow>[] = [
  {
    header: '#',
    key: '_idx',
    width: '28px',
    align: 'center',
    aggregator: 'count',
    aggregatorFormat: (n) => `${Math.round(n)} animales`,
  },
  { header: 'Arete', key: 'tag_number', width: '72px', bold: true },
  {
    header: 'Tipo',
    key: 'animal_type',
    width: '40px',
    groupable: true,
    format: (v) => (v === 'vacuno' ? 'Vac' : 'Buf'),
  },
  { header: 'Sexo', key: 'sex', width: '46px', groupable: true, format: (v) => (v === 'macho' ? 'M' : 'H') },
  {
    header: 'Cat.',
    key: 'category',
    width: '54px',
    groupable: true,
    format: (v) => CEBA_REPORT_CATEGORY_LABELS[String(v ?? '')] ?? '-',
  },
  { header: 'Lote', key: 'current_lote', width: '64px', groupable: true, format: text },
  {
    header: 'Origen',
    key: 'origin',
    width: '72px',
    format: (v) => (v === 'comprado' ? 'Comprado' : v === 'medianeria' ? 'Medianería' : 'Cría Propia'),
  },
  {
    header: 'Ingreso',
    key: 'entry_date',
    width: '68px',
    format: (v) => formatReportDate(missing(v) ? '' : String(v)),
  },
  {
    header: 'P.Ing',
    key: 'entry_weight',
    width: '50px',
    align: 'right',
    format: (v) => (isNumber(v) ? v : 0),
    aggregator: 'avg',
    aggregatorFormat: wholeThen(' prom'),
  },
  {
    header: 'P.Act',
    key: 'current_weight',
    width: '50px',
    align: 'right',
    bold: true,
    format: (_v, row) => num(currentWeight(row)),
    aggregator: 'avg',
    aggregatorFormat: wholeThen(' prom'),
  },
  {
    header: 'GDP',
    key: 'gdp',
    width: '52px',
    align: 'right',
    format: fixed(3),
    aggregator: 'avg',
    aggregatorFormat: (v) => `${v.toFixed(3)} kg/d`,
  },
  {
    header: 'Dias',
    key: 'days_in_ceba',
    width: '42px',
    align: 'right',
    format: num,
    aggregator: 'avg',
    aggregatorFormat: wholeThen(' d'),
  },
  {
    header: 'Est.',
    key: 'status',
    width: '48px',
    format: (v) => (v === 'activo' ? 'Activo' : v === 'vendido' ? 'Vendido' : text(v)),
    render: statusChip,
  },
  {
    header: 'GDP rec.',
    key: 'recent_gdp',
    width: '60px',
    align: 'right',
    format: projection('recent_gdp', fixed(3)),
  },
  {
    header: 'Tend.',
    key: 'gdp_trend',
    width: '64px',
    format: projection('gdp_trend', (v) => GDP_TREND_LABELS[String(v ?? 'unknown')] ?? '—'),
  },
  {
    header: 'P. 30d',
    key: 'projected_weight_30d',
    width: '54px',
    align: 'right',
    format: projection('projected_weight_30d', fixed(1)),
  },
  {
    header: 'P. 60d',
    key: 'projected_weight_60d',
    width: '54px',
    align: 'right',
    format: projection('projected_weight_60d', fixed(1)),
  },
  {
    header: 'P. 90d',
    key: 'projected_weight_90d',
    width: '54px',
    align: 'right',
    format: projection('projected_weight_90d', fixed(1)),
  },
  {
    header: 'P. 180d',
    key: 'projected_weight_180d',
    width: '58px',
    align: 'right',
    format: projection('projected_weight_180d', fixed(1)),
  },
  { header: 'P. Obj.', key: 'target_weight_kg', width: '56px', align: 'right', format: fixed(0) },
  {
    header: 'Días obj.',
    key: 'days_to_target',
    width: '60px',
    align: 'right',
    format: projection('days_to_target', (v) => (v === 0 ? '✓' : num(v))),
  },
  {
    header: 'Fecha est.',
    key: 'estimated_target_date',
    width: '72px',
    format: projection('estimated_target_date', date),
  },
  { header: 'ID interno', key: 'id', width: '90px', format: text },
  { header: 'Chip', key: 'chip_code', width: '90px', format: text },
  { header: 'Cód. práctico', key: 'practical_code', width: '90px', format: text },
  { header: 'Birth ID', key: 'birth_id', width: '90px', format: text },
  { header: 'Animal UUID', key: 'animal_uuid', width: '90px', format: text },
  { header: 'Vendedor', key: '_supplier', width: '110px', format: purchase('supplier') },
  { header: 'Tel. vendedor', key: '_supplier_phone', width: '90px', format: purchase('supplier_phone') },
  { header: 'Finca origen', key: '_origin_farm', width: '110px', format: purchase('origin_farm') },
  {
    header: 'Precio compra',
    key: '_purchase_price',
    width: '80px',
    align: 'right',
    format: purchase('purchase_price', fixed(2)),
  },
  {
    header: '$/kg pie',
    key: '_purchase_price_per_kg',
    width: '70px',
    align: 'right',
    format: purchase('purchase_price_per_kg_live', fixed(2)),
  },
  { header: 'Guía', key: '_guide_number', width: '70px', format: purchase('guide_number') },
  { header: 'Placa', key: '_transport_plate', width: '70px', format: purchase('transport_plate') },
  { header: 'Edad ing. (m)', key: 'entry_age_months', width: '60px', align: 'right', format: num },
  { header: 'Últ. pesaje', key: 'last_weighing_date', width: '76px', format: date },
  { header: 'Penúlt. pesaje', key: 'second_last_weighing_date', width: '80px', format: date },
  { header: 'Penúlt. peso', key: 'second_last_weighing_weight', width: '60px', align: 'right', format: num },
  { header: 'Notas', key: 'notes', width: '140px', format: text },
  { header: 'Salida', key: 'exit_date', width: '76px', format: date },
  { header: 'P. salida', key: 'exit_weight', width: '60px', align: 'right', format: num },
  { header: 'Motivo salida', key: 'exit_reason', width: '110px', format: text },
  { header: 'Creado', key: 'created_at', width: '90px', format: date },
  { header: 'Actualizado', key: 'updated_at', width: '90px', format: date },
];

const keysFrom = (first: string, last: string) => {
  const keys = CEBA_REPORT_COLUMNS.map((c) => c.key);
  return keys.slice(keys.indexOf(first), keys.indexOf(last) + 1);
};

export const CEBA_ADVANCED_KEYS = keysFrom('id', 'updated_at');
export const CEBA_PROJECTION_KEYS = keysFrom('recent_gdp', 'estimated_target_date');
export const CEBA_HIDDEN_KEYS = ['sex', 'origin', ...CEBA_PROJECTION_KEYS, ...CEBA_ADVANCED_KEYS];

export const FIELD_WEIGHT_COLUMN: ReportColumn<CebaReportRow> = {
  header: 'P.Campo',
  key: '_weight_field',
  width: '70px',
  format: () => '',
  render: () => createElement('span', { style: { color: '#D1D5DB' } }, '________'),
};

/** The full list: "P.Campo" right after "P.Act" while asked for, the joins' columns at the end. */
export function cebaReportColumns(
  fieldWeight: boolean,
  joined: ReportColumn<CebaReportRow>[] = [],
): ReportColumn<CebaReportRow>[] {
  const columns = [...CEBA_REPORT_COLUMNS];
  if (fieldWeight)
    columns.splice(columns.findIndex((c) => c.key === 'current_weight') + 1, 0, FIELD_WEIGHT_COLUMN);
  return [...columns, ...joined];
}

export interface CebaReportSummary {
  total: number;
  vacunos: number;
  bufalos: number;
  avgWeight: number;
  avgGDP: string;
}

export function cebaReportSummary(rows: readonly CebaReportRow[]): CebaReportSummary {
  const weights = rows.map(currentWeight).filter((w): w is number => isNumber(w) && w !== 0);
  const gains = rows.map((r) => r.gdp).filter(isNumber);
  return {
    total: rows.length,
    vacunos: rows.filter((r) => r.animal_type === 'vacuno').length,
    bufalos: rows.filter((r) => r.animal_type === 'bufalo').length,
    avgWeight: weights.length ? Math.round(weights.reduce((a, b) => a + b, 0) / weights.length) : 0,
    avgGDP: gains.length ? (gains.reduce((a, b) => a + b, 0) / gains.length).toFixed(3) : '0',
  };
}

export function cebaReportStats(rows: readonly CebaReportRow[]): ReportStat[] {
  const s = cebaReportSummary(rows);
  return [
    { label: 'Total Animales', value: s.total },
    { label: 'Vacunos', value: s.vacunos },
    { label: 'Bufalos', value: s.bufalos },
    { label: 'Peso Promedio', value: s.avgWeight, unit: 'kg' },
    { label: 'GDP Promedio', value: s.avgGDP, unit: 'kg/dia' },
  ];
}

const TYPE_WORDS = { all: 'Todos', vacuno: 'Vacuno', bufalo: 'Bufalo' } as const;

export function cebaReportMeta(
  farmName: string,
  f: CebaReportFilters,
  fieldWeight: boolean,
): ReportMetaField[] {
  return [
    { label: 'Fundo', value: farmName },
    { label: 'Lote', value: f.lote === 'all' ? 'Todos' : f.lote },
    { label: 'Tipo', value: TYPE_WORDS[f.type] },
    { label: 'Estado', value: f.status === 'all' ? 'Todos' : f.status },
    { label: 'P. Campo', value: fieldWeight ? 'Incluido' : 'No' },
  ];
}

export interface LotEntry {
  name: string;
  owner: string | null;
  count: number;
}

/** Every lot of the list with its report rows; under a lot filter the empty ones are left out. */
export function cebaLotEntries(
  lotes: readonly CebaLote[],
  rows: readonly CebaReportRow[],
  loteFilter: string,
) {
  const entries: LotEntry[] = lotes.map((l) => ({
    name: l.name,
    owner: l.owner || null,
    count: rows.filter((r) => r.current_lote === l.name).length,
  }));
  return loteFilter === 'all' ? entries : entries.filter((e) => e.count > 0);
}

export const CEBA_FIELD_WEIGHT_NOTE = '* Columna "P.Campo" para anotar peso en campo con lápiz.';
export const CEBA_FILE_BASE = 'ceba_animales';

export function cebaFiltersSummary(f: CebaReportFilters, mode: RowMode, selected: number): string {
  return buildFiltersSummary([
    { label: 'Tipo', value: f.type === 'all' ? 'Todos' : f.type },
    { label: 'Lote', value: f.lote === 'all' ? 'Todos' : f.lote },
    { label: 'Estado', value: f.status === 'all' ? 'Todos' : f.status },
    { label: 'Modo', value: mode === 'selected' ? `Selección (${selected})` : 'Todas filtradas' },
  ]);
}

export type CebaFileOptions = GroupedReport<CebaReportRow>;

export const cebaDataRows = (o: CebaFileOptions) =>
  buildGroupedExportRows(o.rows, o.columns, { groupByKey: o.groupByKey, includeTotals: o.includeTotals });

export function cebaXlsxRequest(
  o: CebaFileOptions & { farmName: string; filtersSummary: string; lotes: readonly CebaLote[] },
): XlsxRequest {
  const s = cebaReportSummary(o.rows);
  return {
    title: 'INFORME DE ANIMALES EN CEBA',
    farmName: o.farmName,
    filtersSummary: o.filtersSummary,
    summaryColWidths: [28, 20, 20],
    summaryRows: [
      ['RESUMEN'],
      ['Total Animales', s.total],
      ['Vacunos', s.vacunos],
      ['Bufalos', s.bufalos],
      ['Peso Promedio (kg)', s.avgWeight],
      ['GDP Promedio (kg/dia)', s.avgGDP],
      [],
      ['LOTES ACTIVOS'],
      ...cebaLotEntries(o.lotes, o.rows, 'all').map((e) => [e.name, e.owner ?? '', `${e.count} animales`]),
    ],
    sheets: [{ name: 'Animales', rows: cebaDataRows(o) }],
    filenameBase: CEBA_FILE_BASE,
  };
}

export const cebaCsvRequest = (o: CebaFileOptions): CsvRequest => groupedCsvRequest(o, CEBA_FILE_BASE);
