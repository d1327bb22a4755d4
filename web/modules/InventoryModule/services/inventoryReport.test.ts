import { describe, expect, it } from 'vitest';
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import { buildCsvText } from '@/reports/export/csvText';
import {
  ALL,
  INVENTORY_REPORT_COLUMNS,
  countReportRows,
  filterReportRows,
  inventoryCsvRequest,
  inventoryXlsxRequest,
  reportModeLabel,
} from './inventoryReport';
import type { BirthRecord } from '@/modules/GenealogyModule';
import type { InventoryMovementRecord } from './inventoryTypes';

const mv = (fields: Partial<InventoryMovementRecord>): InventoryMovementRecord => ({
  id: 'id',
  date: '10/03/2026',
  quantity: 1,
  lote: 'Mautas',
  owner: '',
  action: 'Entrada',
  observation: '',
  ...fields,
});
const all = { action: ALL, lote: ALL, owner: ALL };
const cell = (row: InventoryMovementRecord, header: string) =>
  rowsToHeaderRecords(filterReportRows([row], all), INVENTORY_REPORT_COLUMNS)[0][header];

describe('the inventory report', () => {
  it('holds every movement in load order, numbered from 1, and filters exactly', () => {
    const list = [
      mv({ id: 'a', owner: 'Terval' }),
      mv({ id: 'b', action: 'Salida' }),
      mv({ id: 'c', owner: 'Terval' }),
    ];
    expect(filterReportRows(list, all).map((r) => [r.id, r._idx])).toEqual([
      ['a', 1],
      ['b', 2],
      ['c', 3],
    ]);
    expect(filterReportRows(list, { ...all, owner: 'Terval' }).map((r) => [r.id, r._idx])).toEqual([
      ['a', 1],
      ['c', 2],
    ]);
  });

  it('counts moves between lots only in the total', () => {
    const counts = countReportRows(
      ['Entrada', 'Salida', 'Traslado (Salida)', 'Traslado (Entrada)', 'Muerte', 'Nacimiento', 'entrada'].map(
        (action) => mv({ action }),
      ),
    );
    expect(counts).toEqual({ total: 7, entradas: 1, salidas: 1, nacimientos: 1, muertes: 1 });
  });

  it.each([
    [{ quantity: 5, weight: 1230 }, 'Peso unitario', '246.0'],
    [{ quantity: 5 }, 'Peso unitario', '—'],
    [{ quantity: 0, weight: 10 }, 'Peso unitario', '—'],
    [{ weight: 0 }, 'Peso', '-'],
    [{ date: '' }, 'Fecha', '-'],
    [{}, 'Tipo', '-'],
    [{ created_at: '2026-03-10T14:00:00+00:00' }, 'Creado', '10/03/2026'],
    [{}, 'Hacienda ID', '—'],
  ])('%j shows %s as %j', (fields, header, text) => {
    expect(cell(mv(fields), header)).toBe(text);
  });

  it('summarises the filters and the row mode', () => {
    const summary = buildFiltersSummary([
      { label: 'Accion', value: ALL },
      { label: 'Lote', value: ALL },
      { label: 'Dueno', value: ALL },
      { label: 'Modo', value: reportModeLabel('filtered', 0) },
    ]);
    expect(summary).toBe('Accion=Todos, Lote=Todos, Dueno=Todos, Modo=Todas filtradas');
    expect(reportModeLabel('selected', 3)).toBe('Selección (3)');
  });

  const birth = { id: 'b', date: '05/03/2026', sex: 'hembra', child_code: 'C-1' } as BirthRecord;
  it.each([
    [true, [birth], ['Movimientos', 'Nacimientos']],
    [false, [birth], ['Movimientos']],
    [true, [], ['Movimientos']],
  ])('with births included %s and %j births the workbook has %j', (includeBirths, births, sheets) => {
    const request = inventoryXlsxRequest({
      rows: filterReportRows([mv({})], all),
      columns: INVENTORY_REPORT_COLUMNS,
      births,
      includeBirths,
      farmName: 'La Esperanza',
      filtersSummary: '',
    });
    expect(request.sheets.map((s) => s.name)).toEqual(sheets);
    expect(request.summaryRows[1]).toEqual(['Total Movimientos', 1]);
  });

  it('writes formula-like owners as text in the CSV', () => {
    const request = inventoryCsvRequest(
      filterReportRows([mv({ owner: '=cmd' })], all),
      INVENTORY_REPORT_COLUMNS.slice(0, 6),
    );
    const text = buildCsvText(request.headers, request.rows);
    expect(text).toBe("\uFEFF#,Fecha,Accion,Cant.,Lote,Dueño\r\n1,10/03/2026,Entrada,1,Mautas,'=cmd");
  });
});
