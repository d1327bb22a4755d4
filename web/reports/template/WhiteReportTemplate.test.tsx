import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { ReportColumn } from '../reportTypes';
import { PIECE_ITEMS } from './ReportTable';
import { tableSizing } from './reportTableSizing';
import { getReportTemplateConfig } from './templatePresets';
import { WhiteReportTemplate } from './WhiteReportTemplate';

const columns: ReportColumn[] = [
  { key: 'code', header: 'Código' },
  { key: 'lote', header: 'Lote' },
  { key: 'kg', header: 'Peso', aggregator: 'sum', align: 'right' },
];
const rows = [
  { code: 'A1', lote: 'Norte', kg: 300 },
  { code: '<img src=x onerror=alert(1)>', lote: '', kg: 2 },
  { code: 'A3', lote: 'Norte' },
];

const bodyRows = (container: HTMLElement) =>
  [...container.querySelectorAll('tbody tr')].map((tr) =>
    [...tr.querySelectorAll('td')].map((td) => td.textContent),
  );

describe('WhiteReportTemplate', () => {
  it('groups rows with subtotals and a grand total, in order of first appearance', () => {
    const { container } = render(
      <WhiteReportTemplate farmName="F" reportTitle="T" columns={columns} rows={rows} groupByKey="lote" />,
    );
    expect(bodyRows(container)).toEqual([
      ['lote: Norte · 2 filas'],
      ['A1', 'Norte', '300'],
      ['A3', 'Norte', '-'],
      ['Subtotal · Norte', '', '300'],
      ['lote: (sin valor) · 1 filas'],
      ['<img src=x onerror=alert(1)>', '', '2'],
      ['Subtotal · (sin valor)', '', '2'],
      ['TOTAL GENERAL', '', '302'],
    ]);
    // Cell text stays text.
    expect(container.querySelector('tbody img')).toBeNull();
  });

  it('adds "TOTAL" to an ungrouped table only when asked and some column aggregates', () => {
    const plain = render(
      <WhiteReportTemplate farmName="F" reportTitle="T" columns={columns} rows={rows} includeTotals />,
    );
    expect(bodyRows(plain.container).at(-1)).toEqual(['TOTAL', '', '302']);
    plain.unmount();
    const noAgg = render(
      <WhiteReportTemplate
        farmName="F"
        reportTitle="T"
        columns={columns.slice(0, 2)}
        rows={rows}
        groupByKey="lote"
      />,
    );
    expect(bodyRows(noAgg.container).flat()).not.toContain('TOTAL GENERAL');
  });

  it('draws the head alone for no rows, "-" for an empty meta value, and the footer label', () => {
    const { container } = render(
      <WhiteReportTemplate
        farmName="La Esperanza"
        reportTitle="INFORME DE INVENTARIO"
        columns={columns}
        rows={[]}
        metaFields={[{ label: 'Lote', value: '' }]}
        footerLabel="Inventario"
        templatePreset="no-such-preset"
      />,
    );
    expect(container.querySelectorAll('thead th')).toHaveLength(3);
    expect(container.querySelectorAll('tbody tr')).toHaveLength(0);
    expect(screen.getByText('Lote:').nextSibling?.textContent).toBe('-');
    expect(screen.getByText(/La Esperanza — Inventario/)).toBeTruthy();
    expect(screen.getByText('Sistema de Gestión Ganadera')).toBeTruthy();
  });

  // Two and a half pieces of rows: the line before each piece and the next piece's first line
  // are drawn too, so that the piece's own lines lie as in the whole table.
  const many = Array.from({ length: PIECE_ITEMS * 2.5 }, (_, i) => ({ code: `A${i}`, lote: '', kg: 1 }));
  it.each([
    [0, 0, PIECE_ITEMS + 1, null, PIECE_ITEMS],
    [1, PIECE_ITEMS - 1, 2 * PIECE_ITEMS + 1, PIECE_ITEMS, 2 * PIECE_ITEMS],
    [2, 2 * PIECE_ITEMS - 1, PIECE_ITEMS * 2.5, 2 * PIECE_ITEMS, null],
  ])('draws piece %i of a long table with the lines around it marked', (piece, first, end, start, next) => {
    const { container } = render(
      <WhiteReportTemplate farmName="F" reportTitle="T" columns={columns} rows={many} piece={piece} />,
    );
    const codes = bodyRows(container).map((cells) => cells[0]);
    expect(codes).toEqual(many.slice(first, end).map((r) => r.code));
    const code = (selector: string) => container.querySelector(selector)?.querySelector('td')?.textContent;
    expect(code('[data-piece-start]') ?? null).toBe(start === null ? null : `A${start}`);
    expect(code('[data-piece-next]') ?? null).toBe(next === null ? null : `A${next}`);
    expect(container.querySelector('tbody')?.dataset.pieces).toBe('3');
  });

  it('shrinks text for wide tables', () => {
    expect(tableSizing(9, 'minimal')).toMatchObject({ bodyFont: 8.5, headFont: 7.6 });
    expect(tableSizing(20, 'journal')).toMatchObject({ bodyFont: 7, headFont: 6.5 });
    expect(tableSizing(8, 'control')).toEqual({
      bodyFont: 9,
      headFont: 8,
      bodyPadding: '4px 5px',
      headPadding: '5px 6px',
    });
    expect(getReportTemplateConfig('lot-inventory')).toMatchObject({
      layout: 'lot',
      statColumnsLandscape: 5,
    });
    expect(getReportTemplateConfig('toString')).toEqual(getReportTemplateConfig('default'));
  });
});
