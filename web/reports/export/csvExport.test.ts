import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { ReportColumn } from '../reportTypes';
import { buildCsvText } from './csvText';
import { buildFiltersSummary, buildGroupedExportRows, rowsToHeaderRecords } from './exportRecords';

const saved = vi.hoisted(() => [] as { name: string; data: unknown; mime: string }[]);
vi.mock('@/platform/bridge', () => ({
  saveFile: async (name: string, data: unknown, mime: string) => {
    saved.push({ name, data, mime });
    return 'Archivo descargado';
  },
}));
import { exportReportCsv } from './exportReportCsv';

const columns: ReportColumn[] = [
  { key: 'code', header: 'Código' },
  { key: 'lote', header: 'Lote', groupable: true },
  { key: 'kg', header: 'Peso', aggregator: 'sum' },
];

beforeEach(() => {
  saved.length = 0;
});

describe('CSV', () => {
  it('writes a BOM, CR LF between lines and none at the end, and quotes what needs it', () => {
    const text = buildCsvText(
      ['a', 'b'],
      [['x,y', 'dice "hola"'], ['línea\nnueva', 1234.5], { a: undefined as unknown as string, b: 'c\rd' }],
    );
    expect(text).toBe('\uFEFFa,b\r\n"x,y","dice ""hola"""\r\n"línea\nnueva",1234.5\r\n,"c\rd"');
    expect(buildCsvText(['a'], [['1']], { bom: false, separator: ';' })).toBe('a\r\n1');
  });

  it.each([
    ['=SUM(A1:A9)', "'=SUM(A1:A9)"],
    ['+57 300', "'+57 300"],
    ['-2', "'-2"],
    ['@cmd', "'@cmd"],
    ['\tx', "'\tx"],
    ['\rx', `"'\rx"`],
    ['<b>negrita</b>', '<b>negrita</b>'],
    ['- sin dato', "'- sin dato"],
    ['-', '-'],
    ['', ''],
  ])('keeps the text cell %j from running as a formula, and an empty marker as it is', (cell, written) => {
    expect(buildCsvText(['h'], [[cell]], { bom: false })).toBe(`h\r\n${written}`);
  });

  it('leaves numbers as numbers, negative ones too', () => {
    expect(buildCsvText(['h'], [[-2]], { bom: false })).toBe('h\r\n-2');
  });

  it('writes grouped reports with marker and total lines as ordinary lines', () => {
    const rows = [
      { code: 'A1', lote: 'Norte', kg: 300 },
      { code: 'A2', lote: '', kg: 250.5 },
      { code: 'A3', lote: 'Norte', kg: 100 },
    ];
    const records = buildGroupedExportRows(rows, columns, { groupByKey: 'lote' });
    const text = buildCsvText(
      columns.map((c) => c.header),
      records,
      { bom: false },
    );
    expect(text.split('\r\n')).toEqual([
      'Código,Lote,Peso',
      "'--- lote: Norte (2) ---,,",
      'A1,Norte,300',
      'A3,Norte,100',
      'Subtotal · Norte,,400',
      "'--- lote: (sin valor) (1) ---,,",
      'A2,,250.5',
      'Subtotal · (sin valor),,250.50',
      'TOTAL GENERAL,,650.50',
    ]);
  });

  it('adds a total line to an ungrouped report only when asked', () => {
    const rows = [{ code: 'A1', kg: 2 }];
    expect(buildGroupedExportRows(rows, columns)).toHaveLength(1);
    expect(buildGroupedExportRows(rows, columns, { includeTotals: true })[1]).toEqual({
      Código: 'TOTAL',
      Lote: '',
      Peso: '2',
    });
  });

  it("keys records by header; a column's format gives the exported value", () => {
    const twice: ReportColumn[] = [
      { key: 'a', header: 'X' },
      { key: 'b', header: 'X', format: (v) => Number(v) * 2 },
    ];
    expect(rowsToHeaderRecords([{ a: 1, b: 5 }], twice)).toEqual([{ X: 10 }]);
    expect(rowsToHeaderRecords([{}], columns)).toEqual([{ Código: '', Lote: '', Peso: '' }]);
  });

  it('summarises only the filters that have a value', () => {
    expect(
      buildFiltersSummary([
        { label: 'Lote', value: 'Norte' },
        { label: 'Sexo', value: '' },
        { label: 'Modo', value: 'Selección (3)' },
      ]),
    ).toBe('Lote=Norte, Modo=Selección (3)');
  });

  it('saves the UTF-8 bytes under the dated name', async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2024, 2, 5, 22, 0));
    await exportReportCsv({ headers: ['Nombre'], rows: [['Ñandú']], filenameBase: 'inventario' });
    vi.useRealTimers();
    expect(saved[0].name).toBe('inventario_2024-03-05.csv');
    expect(saved[0].mime).toBe('text/csv;charset=utf-8');
    const bytes = Array.from(saved[0].data as Uint8Array);
    expect(bytes.slice(0, 3)).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(saved[0].data as Uint8Array)).toBe('Nombre\r\nÑandú');
  });
});
