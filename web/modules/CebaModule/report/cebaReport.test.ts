import { describe, expect, it } from 'vitest';
import { fatteningReportJoins } from '@/reports/joins/screenJoins';
import type { CebaAnimal, CebaLote } from '../services/cebaTypes';
import {
  CEBA_ADVANCED_KEYS,
  CEBA_HIDDEN_KEYS,
  CEBA_REPORT_COLUMNS,
  cebaCsvRequest,
  cebaLotEntries,
  cebaReportColumns,
  cebaReportRowId,
  cebaReportSummary,
  cebaXlsxRequest,
  filterCebaReportRows,
  ALL_CEBA_FILTERS,
  type CebaReportRow,
} from './cebaReport';

const animal = (tag: string, changes: Partial<CebaAnimal> = {}): CebaAnimal => ({
  id: `id-${tag}`,
  tag_number: tag,
  chip_code: null,
  practical_code: null,
  animal_type: 'vacuno',
  sex: 'macho',
  category: 'novillo',
  origin: 'comprado',
  birth_id: null,
  purchase_info: {},
  entry_date: '2025-01-01',
  entry_weight: 200,
  entry_age_months: null,
  current_lote: 'Norte',
  status: 'activo',
  exit_date: null,
  exit_weight: null,
  exit_reason: null,
  notes: null,
  animal_uuid: null,
  current_weight: 250,
  gdp: 0.5,
  days_in_ceba: 100,
  projection: {
    recent_gdp: null,
    historical_gdp: 0.5,
    gdp_trend: 'unknown',
    projected_weight_30d: null,
    projected_weight_60d: null,
    projected_weight_90d: null,
    projected_weight_180d: null,
    days_to_target: null,
    estimated_target_date: null,
  },
  target_weight_kg: null,
  last_weighing_date: null,
  second_last_weighing_date: null,
  second_last_weighing_weight: null,
  ...changes,
});

const lote = (name: string, is_active = true, owner: string | null = null): CebaLote => ({
  id: name,
  name,
  owner,
  description: null,
  is_active,
  target_weight_kg: null,
});

const cell = (row: CebaReportRow, key: string, columns = CEBA_REPORT_COLUMNS) => {
  const c = columns.find((x) => x.key === key)!;
  return c.format ? c.format((row as never)[key], row) : (row as never)[key];
};

describe('the fattening report', () => {
  it('declares 44 columns, 22 of them advanced and 33 hidden at first', () => {
    expect(CEBA_REPORT_COLUMNS).toHaveLength(44);
    expect(CEBA_ADVANCED_KEYS).toHaveLength(22);
    expect(CEBA_HIDDEN_KEYS).toHaveLength(33);
  });

  it('prints "✓" for 0 days to target, "-" for an unknown category and "—" for a lot without target', () => {
    const [done, other] = filterCebaReportRows(
      [
        animal('A', { projection: { ...animal('x').projection, days_to_target: 0 }, target_weight_kg: 450 }),
        animal('B', { category: 'mauta' }),
      ],
      ALL_CEBA_FILTERS,
    );
    expect([cell(done, 'days_to_target'), cell(done, 'target_weight_kg')]).toEqual(['✓', '450']);
    expect([cell(other, 'category'), cell(other, 'target_weight_kg'), cell(other, 'days_to_target')]).toEqual(
      ['-', '—', '—'],
    );
  });

  it('keeps the filtered numbers 2, 5, 9 for hand-picked rows', () => {
    const numbered = filterCebaReportRows(
      Array.from({ length: 10 }, (_, i) =>
        animal(`T${i + 1}`, { animal_type: i === 2 ? 'bufalo' : 'vacuno' }),
      ),
      { ...ALL_CEBA_FILTERS, type: 'vacuno' },
    );
    const picked = new Set(['id-T2', 'id-T6', 'id-T10']);
    expect(numbered.filter((r) => picked.has(cebaReportRowId(r))).map((r) => r._idx)).toEqual([2, 5, 9]);
  });

  it('lists every lot with its count under "LOTES ACTIVOS", 0 and inactive ones included', () => {
    const rows = filterCebaReportRows(
      [animal('A'), animal('B'), animal('C', { current_lote: null })],
      ALL_CEBA_FILTERS,
    );
    const lotes = [lote('Norte', true, 'Juan'), lote('Sur'), lote('Viejo', false)];
    const book = cebaXlsxRequest({
      rows,
      columns: cebaReportColumns(false),
      groupByKey: null,
      includeTotals: false,
      farmName: 'F',
      filtersSummary: '',
      lotes,
    });
    expect(book.summaryRows.slice(7)).toEqual([
      ['LOTES ACTIVOS'],
      ['Norte', 'Juan', '2 animales'],
      ['Sur', '', '0 animales'],
      ['Viejo', '', '0 animales'],
    ]);
    expect(cebaLotEntries(lotes, rows, 'Norte').map((e) => e.name)).toEqual(['Norte']);
  });

  it('adds "P.Campo" after "P.Act" as an empty file column, and totals with the builder', () => {
    const columns = cebaReportColumns(true).filter((c) =>
      ['_idx', 'tag_number', 'current_weight', '_weight_field', 'gdp'].includes(c.key),
    );
    expect(columns.map((c) => c.header)).toEqual(['#', 'Arete', 'P.Act', 'P.Campo', 'GDP']);
    const rows = filterCebaReportRows(
      [animal('A'), animal('B', { current_weight: 301, gdp: 0.75 })],
      ALL_CEBA_FILTERS,
    );
    const csv = cebaCsvRequest({ rows, columns, groupByKey: null, includeTotals: true });
    expect(csv.rows).toEqual([
      { '#': 1, Arete: 'A', 'P.Act': 250, 'P.Campo': '', GDP: '0.500' },
      { '#': 2, Arete: 'B', 'P.Act': 301, 'P.Campo': '', GDP: '0.750' },
      { '#': '2 animales', Arete: 'TOTAL', 'P.Act': '276 prom', 'P.Campo': '', GDP: '0.625 kg/d' },
    ]);
  });

  it('shows "—" under "Trat. Activos" for an animal without a herd link', () => {
    const [offer] = fatteningReportJoins<CebaReportRow>();
    const results = { activeTx: new Map<string, unknown>([['herd-1', 2]]) };
    const [column] = offer.columns(results);
    const [linked, unlinked] = filterCebaReportRows(
      [animal('A', { animal_uuid: 'herd-1' }), animal('B')],
      ALL_CEBA_FILTERS,
    );
    expect([column.format!(null, linked), column.format!(null, unlinked)]).toEqual([2, '—']);
    expect(offer.label).toBe('Incluir tratamientos activos (+1 query)');
  });

  it('averages weights without zeros and gains with them', () => {
    const rows = filterCebaReportRows(
      [
        animal('A', { current_weight: 0, entry_weight: 0, gdp: 0 }),
        animal('B', { current_weight: 301, gdp: 1 }),
      ],
      ALL_CEBA_FILTERS,
    );
    expect(cebaReportSummary(rows)).toEqual({
      total: 2,
      vacunos: 2,
      bufalos: 0,
      avgWeight: 301,
      avgGDP: '0.500',
    });
    expect(cebaReportSummary([]).avgGDP).toBe('0');
  });
});
