// @vitest-environment node
import * as XLSX from 'xlsx';
import { describe, expect, it } from 'vitest';
import { buildReportWorkbook, type XlsxRequest } from './workbook';

const request: XlsxRequest = {
  title: 'INFORME DE INVENTARIO',
  farmName: 'La Esperanza',
  filtersSummary: 'Lote=Norte',
  summaryRows: [
    ['Animales', 3],
    ['Peso total', 650.5],
  ],
  sheets: [
    {
      name: 'Animales',
      rows: [
        { Código: 'A1', Peso: 300, Nota: '=HYPERLINK("http://x")' },
        { Código: '0012', Peso: 250.5, Nota: 'x'.repeat(10_000) },
      ],
      colWidths: [12, 8],
    },
    { name: 'Vacía', rows: [] },
  ],
  filenameBase: 'inventario',
};

function readBack(req: XlsxRequest) {
  const bytes = XLSX.write(buildReportWorkbook(XLSX, req, new Date(2024, 2, 5)), {
    bookType: 'xlsx',
    type: 'buffer',
  });
  return XLSX.read(bytes, { type: 'buffer' });
}

describe('workbook', () => {
  it('holds a summary sheet and one sheet per table with rows; numbers are numeric, text is text', () => {
    const book = readBack(request);
    expect(book.SheetNames).toEqual(['Resumen', 'Animales']);
    const summary = XLSX.utils.sheet_to_json<unknown[]>(book.Sheets.Resumen, { header: 1, blankrows: true });
    expect(summary.slice(0, 4)).toEqual([
      ['INFORME DE INVENTARIO'],
      ['La Esperanza'],
      ['Generado: 05/03/2024'],
      ['Filtros: Lote=Norte'],
    ]);
    expect(summary[6]).toEqual(['Peso total', 650.5]);
    const data = book.Sheets.Animales;
    expect([data.A1.v, data.B1.v, data.C1.v]).toEqual(['Código', 'Peso', 'Nota']);
    expect(data.B3).toMatchObject({ t: 'n', v: 250.5 });
    expect(data.A3).toMatchObject({ t: 's', v: '0012' });
    expect(data.C2.t).toBe('s');
    expect(data.C2.f).toBeUndefined();
    expect(String(data.C3.v)).toHaveLength(10_000);
  });

  it('leaves out the filter line when no filter has a value, and empty tables', () => {
    const book = readBack({ ...request, filtersSummary: '', sheets: [{ name: 'Datos', rows: [] }] });
    expect(book.SheetNames).toEqual(['Resumen']);
    const summary = XLSX.utils.sheet_to_json<unknown[]>(book.Sheets.Resumen, { header: 1, blankrows: true });
    expect(summary[3]).toEqual([]);
  });

  it('refuses a data sheet that repeats the summary sheet name', () => {
    expect(() =>
      buildReportWorkbook(XLSX, { ...request, sheets: [{ name: 'Resumen', rows: [{ a: 1 }] }] }),
    ).toThrow();
  });
});
