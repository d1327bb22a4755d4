import { useCallback, useMemo, useRef, type CSSProperties, type ReactNode } from 'react';
import { fieldOf, type Orientation, type ReportColumn } from '../reportTypes';
import { groupRowsByKey, hasAggregator, totalCells } from './aggregates';
import { tableSizing } from './reportTableSizing';
import type { ReportTemplateConfig } from './templatePresets';
import { usePageWindow } from './usePageWindow';

/**
 * Up to this many rows the whole page is drawn, and an export reads the preview itself. A longer
 * page draws only the rows on the screen (drawing 20,000 rows takes many seconds), and an export
 * draws a full copy of its own.
 */
export const DRAW_ALL_UP_TO = 2_000;

// A piece of the export's copy: few enough lines to draw and lay out in well under a tenth of a second.
export const PIECE_ITEMS = 100;

interface Props<Row> {
  columns: ReportColumn<Row>[];
  rows: Row[];
  config: ReportTemplateConfig;
  orientation: Orientation;
  groupByKey: string | null;
  includeTotals: boolean;
  /**
   * Only this piece of the rows, for an export that reads a long copy piece by piece: the head,
   * the piece's lines (the first marked `data-piece-start`), the line before them, and the next
   * piece's first line (marked `data-piece-next`), so that the piece's lines lie as in the whole
   * table. The body says in `data-pieces` how many pieces there are.
   */
  piece?: number;
}

/** One line of the table's body: a group's head, a row or a total. */
type Item<Row> =
  | { kind: 'group'; label: string; count: number; key: string }
  | { kind: 'row'; row: Row; index: number; key: string }
  | { kind: 'total'; label: string; over: Row[]; total: boolean; key: string };

function bodyItems<Row>(
  rows: Row[],
  groupByKey: string | null,
  aggregates: boolean,
  includeTotals: boolean,
): Item<Row>[] {
  const items: Item<Row>[] = [];
  if (groupByKey) {
    groupRowsByKey(rows, groupByKey).forEach((group, g) => {
      items.push({ kind: 'group', label: group.label, count: group.rows.length, key: `g${g}` });
      group.rows.forEach((row, i) => items.push({ kind: 'row', row, index: i, key: `g${g}r${i}` }));
      if (aggregates)
        items.push({
          kind: 'total',
          label: `Subtotal · ${group.label}`,
          over: group.rows,
          total: false,
          key: `g${g}s`,
        });
    });
    if (aggregates)
      items.push({ kind: 'total', label: 'TOTAL GENERAL', over: rows, total: true, key: 'total' });
  } else {
    rows.forEach((row, i) => items.push({ kind: 'row', row, index: i, key: `r${i}` }));
    if (includeTotals && aggregates)
      items.push({ kind: 'total', label: 'TOTAL', over: rows, total: true, key: 'total' });
  }
  return items;
}

function cellContent<Row>(column: ReportColumn<Row>, row: Row): ReactNode {
  const value = fieldOf(row, column.key);
  if (column.render) return column.render(value, row);
  if (column.format) return column.format(value, row);
  if (value === undefined || value === null) return '-';
  return typeof value === 'object' ? String(value) : (value as ReactNode);
}

export function ReportTable<Row>({
  columns,
  rows,
  config,
  orientation,
  groupByKey,
  includeTotals,
  piece,
}: Props<Row>) {
  const { layout, tableBorderColor: rule } = config;
  const sizing = tableSizing(columns.length, layout);
  const boxed = layout === 'control' || layout === 'balance';
  const wraps = orientation === 'portrait' || boxed;
  const cellBorder = boxed ? `1px solid ${rule}` : undefined;
  const aggregates = hasAggregator(columns);

  const textFlow = (column: ReportColumn<Row>): CSSProperties => {
    const fixedAlign = column.align === 'right' || column.align === 'center';
    if (!fixedAlign && column.width && wraps) return { whiteSpace: 'normal', overflowWrap: 'anywhere' };
    return { whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' };
  };

  const items = useMemo(
    () => bodyItems(rows, groupByKey, aggregates, includeTotals),
    [rows, groupByKey, aggregates, includeTotals],
  );
  const kindOf = useCallback((i: number) => items[i].kind, [items]);
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const windowed = piece === undefined && rows.length > DRAW_ALL_UP_TO;
  const shown = usePageWindow(bodyRef, items.length, kindOf, windowed);

  const pieces = Math.max(1, Math.ceil(items.length / PIECE_ITEMS));
  const from = piece === undefined ? shown.start : piece * PIECE_ITEMS;
  const to = piece === undefined ? shown.end : Math.min(items.length, from + PIECE_ITEMS);
  const pieceMark = (item: number) =>
    piece === undefined
      ? {}
      : {
          'data-piece-start': item === from && piece > 0 ? '' : undefined,
          'data-piece-next': item === to ? '' : undefined,
        };

  const dataRow = (row: Row, index: number, key: string, item: number) => (
    <tr
      key={key}
      data-item={windowed ? item : undefined}
      {...pieceMark(item)}
      style={{
        background: index % 2 === 0 ? '#FFFFFF' : '#F9FAFB',
        borderBottom: boxed ? undefined : `1px solid ${rule}`,
      }}
    >
      {columns.map((c) => (
        <td
          key={c.key}
          style={{
            padding: sizing.bodyPadding,
            fontSize: `${sizing.bodyFont}px`,
            fontWeight: c.bold ? 700 : 400,
            color: c.bold ? '#111827' : '#374151',
            textAlign: c.align ?? 'left',
            lineHeight: 1.25,
            border: cellBorder,
            ...textFlow(c),
          }}
        >
          {cellContent(c, row)}
        </td>
      ))}
    </tr>
  );

  const totalRow = (label: string, over: Row[], total: boolean, key: string, item: number) => {
    const { cells, labelIndex } = totalCells(columns, over, label);
    return (
      <tr
        key={key}
        data-item={windowed ? item : undefined}
        {...pieceMark(item)}
        style={{
          background: total ? '#E5E7EB' : '#F9FAFB',
          borderTop: `2px solid ${rule}`,
          borderBottom: total ? `2px solid ${rule}` : undefined,
        }}
      >
        {columns.map((c, i) => {
          const isLabel = i === labelIndex;
          return (
            <td
              key={c.key}
              style={{
                padding: sizing.bodyPadding,
                fontWeight: 700,
                color: '#111827',
                fontSize: total ? '10px' : '9px',
                textTransform: total ? 'uppercase' : undefined,
                letterSpacing: total ? '0.04em' : undefined,
                textAlign: c.align ?? (isLabel ? 'left' : 'right'),
                border: cellBorder,
                whiteSpace: 'nowrap',
                overflow: 'hidden',
                textOverflow: 'ellipsis',
              }}
            >
              {cells[i] ?? ''}
            </td>
          );
        })}
      </tr>
    );
  };

  const groupHead = (label: string, count: number, key: string, item: number) => (
    <tr key={key} data-item={windowed ? item : undefined} {...pieceMark(item)}>
      <td
        colSpan={columns.length}
        style={{
          background: '#F3F4F6',
          padding: '6px 8px',
          fontSize: '10px',
          fontWeight: 700,
          textTransform: 'uppercase',
          letterSpacing: '0.04em',
          color: '#111827',
          borderTop: `2px solid ${rule}`,
          borderBottom: `1px solid ${rule}`,
        }}
      >
        {`${groupByKey}: ${label} `}
        <span style={{ color: '#6B7280', fontWeight: 400 }}>{`· ${count} filas`}</span>
      </td>
    </tr>
  );

  // The room of the rows not drawn, so the page keeps its height and scrolls as a whole.
  const spacer = (height: number, key: string) =>
    height > 0 ? (
      <tr key={key} aria-hidden="true" style={{ height }}>
        <td colSpan={columns.length} style={{ padding: 0 }} />
      </tr>
    ) : null;

  const body: ReactNode[] = [spacer(shown.before, 'before')];
  const first = piece === undefined ? from : Math.max(0, from - 1);
  const last = piece === undefined ? to : Math.min(items.length, to + 1);
  for (let i = first; i < last; i++) {
    const item = items[i];
    if (item.kind === 'group') body.push(groupHead(item.label, item.count, item.key, i));
    else if (item.kind === 'row') body.push(dataRow(item.row, item.index, item.key, i));
    else body.push(totalRow(item.label, item.over, item.total, item.key, i));
  }
  body.push(spacer(shown.after, 'after'));

  return (
    <table style={{ width: '100%', borderCollapse: 'collapse', tableLayout: 'fixed' }}>
      <thead>
        <tr style={{ background: config.tableHeaderBackground }}>
          {columns.map((c) => (
            <th
              key={c.key}
              style={{
                width: c.width,
                padding: sizing.headPadding,
                fontSize: `${sizing.headFont}px`,
                color: config.tableHeaderColor,
                fontWeight: 700,
                textTransform: 'uppercase',
                letterSpacing: '0.04em',
                lineHeight: 1.2,
                whiteSpace: 'nowrap',
                overflow: 'hidden',
                textOverflow: 'ellipsis',
                textAlign: c.align ?? 'left',
                border: cellBorder,
              }}
            >
              {c.header}
            </th>
          ))}
        </tr>
      </thead>
      <tbody ref={bodyRef} data-pieces={piece === undefined ? undefined : pieces}>
        {body}
      </tbody>
    </table>
  );
}
