import { describe, expect, it } from 'vitest';
import { isLowStock, resolveShelfColor, resolveSupplyImageId } from './supplyCatalog';
import {
  ALL,
  SUPPLY_REPORT_COLUMNS,
  filterSupplyReportRows,
  supplyCsvRequest,
  supplyReportStats,
  supplyXlsxRequest,
} from './supplyReport';
import type { Supply, SupplyShelf } from './supplyTypes';

describe('resolveShelfColor', () => {
  it.each([
    ['', 'accent'],
    [null, 'accent'],
    ['#c0392b', 'danger'],
    ['#C0392B', 'danger'],
    ['success', 'success'],
    ['from-red-600 to-pink-600', 'danger'],
    ['#22c55e', 'success'],
    ['#22C55E', 'success'],
    ['blue', 'accent'],
  ])('%j is drawn as %s', (color, id) => {
    expect(resolveShelfColor(color).id).toBe(id);
  });
});

describe('resolveSupplyImageId', () => {
  it.each([
    [{ icon_type: 'jerrycan_icon', category: 'Medicine' }, 'jerrycan_icon'],
    [{ icon_type: 'cohete', category: 'Medicine' }, 'medicine_icon'],
    [{ icon_type: '', category: 'Feed' }, 'sack_icon'],
    [{ icon_type: '', category: 'Salt' }, 'sack_icon'],
    [{ icon_type: '', category: 'Tool' }, 'tool_icon'],
    [{ icon_type: '', category: 'Other' }, 'tool_icon'],
  ])('%j shows %s', (item, id) => {
    expect(resolveSupplyImageId(item)).toBe(id);
  });
});

const item = (id: string, fields: Partial<Supply>): Supply => ({
  id,
  name: id,
  category: 'Other',
  quantity: 0,
  unit: 'Unidad',
  min_stock: 0,
  icon_type: 'tool_icon',
  ...fields,
});
const shelves: SupplyShelf[] = [{ id: 'farm', label: 'Farmacia', icon: 'medicine_icon', color: '#2C3E7A' }];
const items = [
  item('Ivermectina', { shelf_id: 'farm', quantity: 5, min_stock: 5, cost_avg: 12.5 }),
  item('Melaza', { shelf_id: 'gone', quantity: 1, min_stock: 3, cost_avg: 4 }),
  item('Sal', { quantity: 0, min_stock: 0 }),
  item('Vacuna', { shelf_id: 'farm', quantity: 0, min_stock: 2 }),
];
const all = { shelf: ALL, stock: ALL, search: '' } as const;

describe('the supplies report', () => {
  it('counts an item at its alert stock as "OK" while its card shows the low mark', () => {
    const [row] = filterSupplyReportRows(items, shelves, all);
    expect(row._stock_status).toBe('OK');
    expect(isLowStock(items[0])).toBe(true);
    expect(filterSupplyReportRows(items, shelves, { ...all, stock: 'low' }).map((r) => r.name)).toEqual([
      'Melaza',
      'Vacuna',
    ]);
  });

  it('numbers the filtered rows and names unknown shelves "-"', () => {
    const rows = filterSupplyReportRows(items, shelves, all);
    expect(rows.map((r) => [r._idx, r._shelf, r._stock_status])).toEqual([
      [1, 'Farmacia', 'OK'],
      [2, '-', 'BAJO'],
      [3, '-', 'OK'],
      [4, 'Farmacia', 'BAJO'],
    ]);
    const searched = filterSupplyReportRows(items, shelves, { ...all, shelf: 'farm', search: 'VAC' });
    expect(searched.map((r) => [r._idx, r.name])).toEqual([[1, 'Vacuna']]);
  });

  it('totals the estimated value as the sum of cost times quantity', () => {
    const rows = filterSupplyReportRows(items, shelves, all);
    const stats = Object.fromEntries(supplyReportStats(rows).map((s) => [s.label, s.value]));
    expect(stats).toEqual({
      'Total Insumos': 4,
      'Stock Normal': 2,
      'Stock Bajo': 2,
      'Valor Estimado': `$${(66.5).toLocaleString()}`,
    });
    const workbook = supplyXlsxRequest({
      rows,
      columns: SUPPLY_REPORT_COLUMNS,
      farmName: 'La Esperanza',
      filtersSummary: '',
    });
    expect(workbook.summaryRows).toContainEqual(['Valor Estimado', 66.5]);
    expect(workbook.sheets[0].name).toBe('Insumos');
  });

  it('formats money, dates and the stock value of each row', () => {
    const rows = filterSupplyReportRows(items, shelves, all);
    const csv = supplyCsvRequest(rows, SUPPLY_REPORT_COLUMNS);
    expect(csv.filenameBase).toBe('insumos');
    expect(csv.headers).toHaveLength(17);
    expect(csv.rows[0]).toMatchObject({
      Costo: `$${(12.5).toLocaleString()}`,
      'Valor stock': '$62.50',
      Vence: '-',
    });
    expect(csv.rows[2]).toMatchObject({ Costo: '-', 'Valor stock': '—', ID: 'Sal', 'Shelf ID': '—' });
  });
});
