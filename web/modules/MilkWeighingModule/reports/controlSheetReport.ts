// The control sheet's printable and file export: filled with the day's litres, or blank with
// write-in lines for the milker, optionally with a field-weight column.
import { createElement } from 'react';
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat, RowMode } from '@/reports/reportTypes';
import type { MilkControlRow } from '../services/milkTypes';
import { isNumber } from './milkReportText';

export interface ControlSheetOptions {
  blank: boolean;
  fieldWeight: boolean;
}

export const CALF_SIZE_SHORT_LABELS: Record<string, string> = {
  pequeno: 'P',
  mediano: 'M',
  grande: 'G',
  sin_becerro: '-',
};

export const calfLetter = (value: unknown) => CALF_SIZE_SHORT_LABELS[String(value ?? '')] ?? '-';

/** A light grey line to write on with a pencil. */
export const writeInLine = (length: number) =>
  createElement(
    'span',
    { style: { color: '#D1D5DB', letterSpacing: '2px', fontSize: '9px' } },
    '_'.repeat(length),
  );

const filledLiters = (value: unknown) => (isNumber(value) && value > 0 ? value.toFixed(1) : '');

function litersColumn(
  header: string,
  key: string,
  width: string,
  blank: boolean,
  bold = false,
): ReportColumn<MilkControlRow> {
  const column: ReportColumn<MilkControlRow> = {
    header,
    key,
    width,
    align: 'right',
    bold,
    format: (v) => (blank ? '' : filledLiters(v)),
  };
  if (blank) column.render = () => writeInLine(6);
  return column;
}

export function buildControlSheetColumns({
  blank,
  fieldWeight,
}: ControlSheetOptions): ReportColumn<MilkControlRow>[] {
  const columns: ReportColumn<MilkControlRow>[] = [
    { header: '#', key: 'position', width: '30px', align: 'center' },
    { header: 'Código', key: 'animal_code', width: '80px', bold: true },
    { header: 'Animal', key: 'animal_name', width: '120px' },
    { header: 'DEL', key: 'dim', width: '40px', align: 'right', format: (v) => String(v ?? 0) },
    litersColumn('AM (L)', 'am_liters', '70px', blank),
    litersColumn('PM (L)', 'pm_liters', '70px', blank),
    litersColumn('Total (L)', 'total_liters', '72px', blank, true),
    { header: 'Bec.', key: 'calf_size', width: '36px', align: 'center', format: calfLetter },
  ];
  if (fieldWeight)
    columns.push({
      header: 'P.Campo',
      key: '_field',
      width: '80px',
      format: () => '',
      render: () => writeInLine(8),
    });
  return columns;
}

export const controlSheetRowId = (row: Pick<MilkControlRow, 'animal_id'>) => row.animal_id;

export function controlSheetTotals(rows: readonly MilkControlRow[]) {
  const total = rows.reduce((acc, r) => acc + (isNumber(r.total_liters) ? r.total_liters : 0), 0);
  return { total, average: rows.length > 0 ? total / rows.length : 0 };
}

export function controlSheetStats(
  rows: readonly MilkControlRow[],
  date: string,
  { blank }: ControlSheetOptions,
): ReportStat[] {
  const { total, average } = controlSheetTotals(rows);
  return [
    { label: 'Total Animales', value: rows.length },
    { label: 'Total Litros', value: blank ? '-' : total.toFixed(1), unit: 'L' },
    { label: 'Promedio/Animal', value: blank ? '-' : average.toFixed(1), unit: 'L' },
    { label: 'Fecha', value: date },
  ];
}

export function controlSheetMeta(
  farmName: string,
  date: string,
  { blank, fieldWeight }: ControlSheetOptions,
): ReportMetaField[] {
  return [
    { label: 'Fundo', value: farmName },
    { label: 'Fecha', value: date },
    { label: 'Modo', value: blank ? 'Planilla de campo' : 'Con datos' },
    { label: 'Peso de campo', value: fieldWeight ? 'Incluido' : 'No incluido' },
  ];
}

export function controlSheetFiltersSummary(
  date: string,
  { blank, fieldWeight }: ControlSheetOptions,
  mode: RowMode,
  selected: number,
): string {
  return buildFiltersSummary([
    { label: 'Fecha', value: date },
    { label: 'Modo', value: blank ? 'Planilla en blanco' : 'Con datos' },
    { label: 'P.Campo', value: fieldWeight ? 'Sí' : 'No' },
    { label: 'Selección', value: mode === 'selected' ? `${selected} animales` : 'Todos' },
  ]);
}

/** "planilla_leche_{date}", with "_vacia" for a blank sheet; the writers add the day and extension. */
export const controlSheetFileBase = (date: string, blank: boolean) =>
  `planilla_leche_${date}${blank ? '_vacia' : ''}`;

export function controlSheetXlsxRequest(options: {
  rows: MilkControlRow[];
  columns: ReportColumn<MilkControlRow>[];
  date: string;
  farmName: string;
  filtersSummary: string;
  sheet: ControlSheetOptions;
}): XlsxRequest {
  const { rows, columns, date, sheet } = options;
  const { total, average } = controlSheetTotals(rows);
  const figure = (label: string, value: number) =>
    sheet.blank ? [label] : [label, Number(value.toFixed(1))];
  return {
    title: 'PLANILLA DE CONTROL LECHERO',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [24, 20],
    summaryRows: [
      ['RESUMEN'],
      ['Total Animales', rows.length],
      figure('Total Litros', total),
      figure('Promedio/Animal', average),
      ['Fecha', date],
      ['Modo', sheet.blank ? 'Planilla en blanco' : 'Con datos'],
    ],
    sheets: [{ name: 'Control', rows: rowsToHeaderRecords(rows, columns) }],
    filenameBase: controlSheetFileBase(date, sheet.blank),
  };
}
