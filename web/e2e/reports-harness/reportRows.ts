import type { ReportColumn } from '../../reports';

export interface HerdRow {
  id: string;
  _idx: number;
  code: string;
  name: string;
  lote: string;
  birth: string;
  weight: number;
  note: string;
}

const LOTES = ['Norte', 'Sur', 'Ordeño', ''];

/** A herd list of the given size; a few cells carry markup, formulas and a very long text. */
export function herdRows(count: number): HerdRow[] {
  return Array.from({ length: count }, (_, i) => ({
    id: `a${i + 1}`,
    _idx: i + 1,
    code: `B-${String(i + 1).padStart(5, '0')}`,
    name: i === 0 ? '<b>Lucero</b> <img src=x onerror="window.__xss=1">' : `Vaca ${i + 1}`,
    lote: LOTES[i % LOTES.length],
    birth: `2023-${String((i % 12) + 1).padStart(2, '0')}-${String((i % 28) + 1).padStart(2, '0')}`,
    weight: 300 + (i % 50) * 2.5,
    note:
      i === 1
        ? '=HYPERLINK("http://127.0.0.1:9","x")'
        : i === 2
          ? 'x'.repeat(10_000)
          : i === 3
            ? 'dice "hola", y\nsigue'
            : '',
  }));
}

export const HERD_COLUMNS: ReportColumn<HerdRow>[] = [
  { key: '_idx', header: '#', width: '28px', align: 'center' },
  { key: 'code', header: 'Código', width: '80px', bold: true, aggregator: 'count' },
  { key: 'name', header: 'Nombre', width: '160px' },
  { key: 'lote', header: 'Lote', groupable: true },
  { key: 'birth', header: 'Nacimiento', format: (v) => String(v).split('-').reverse().join('/') },
  { key: 'weight', header: 'Peso (kg)', align: 'right', aggregator: 'sum' },
  { key: 'note', header: 'Nota', width: '160px' },
];
