import type { CSSProperties, ReactNode } from 'react';
import { fieldOf, type Orientation, type ReportColumn } from '../reportTypes';
import { groupRowsByKey, hasAggregator, totalCells } from './aggregates';
import { tableSizing } from './reportTableSizing';
import type { ReportTemplateConfig } from './templatePresets';

interface Props<Row> {
  columns: ReportColumn<Row>[];
  rows: Row[];
  config: ReportTemplateConfig;
  orientation: Orientation;
  groupByKey: string | null;
  includeTotals: boolean;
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

  const dataRow = (row: Row, index: number, key: string) => (
    <tr
      key={key}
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

  const totalRow = (label: string, over: Row[], kind: 'total' | 'subtotal', key: string) => {
    const { cells, labelIndex } = totalCells(columns, over, label);
    const total = kind === 'total';
    return (
      <tr
        key={key}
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

  const body: ReactNode[] = [];
  if (groupByKey) {
    groupRowsByKey(rows, groupByKey).forEach((group, g) => {
      body.push(
        <tr key={`g${g}`}>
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
            {`${groupByKey}: ${group.label} `}
            <span style={{ color: '#6B7280', fontWeight: 400 }}>{`· ${group.rows.length} filas`}</span>
          </td>
        </tr>,
      );
      group.rows.forEach((row, i) => body.push(dataRow(row, i, `g${g}r${i}`)));
      if (aggregates) body.push(totalRow(`Subtotal · ${group.label}`, group.rows, 'subtotal', `g${g}s`));
    });
    if (aggregates) body.push(totalRow('TOTAL GENERAL', rows, 'total', 'total'));
  } else {
    rows.forEach((row, i) => body.push(dataRow(row, i, `r${i}`)));
    if (includeTotals && aggregates) body.push(totalRow('TOTAL', rows, 'total', 'total'));
  }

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
      <tbody>{body}</tbody>
    </table>
  );
}
