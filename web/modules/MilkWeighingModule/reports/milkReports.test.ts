import { describe, expect, it } from 'vitest';
import { exportCellValue, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { AnalysedWeighing } from '../services/milkStats';
import type { LactationPeriod, MilkControlRow } from '../services/milkTypes';
import {
  buildControlSheetColumns,
  controlSheetFileBase,
  controlSheetStats,
  controlSheetXlsxRequest,
} from './controlSheetReport';
import {
  comparisonDataRange,
  comparisonWindows,
  compareMilkDates,
  compareMilkWindows,
  DATE_COMPARISON_COLUMNS,
  insideRange,
} from './milkComparison';
import { AGGREGATE_COLUMNS, labelledGroups } from './milkAggregate';
import {
  analyticsSource,
  buildLactationRows,
  DEFAULT_ANALYTICS_FILTERS,
  filterLactationRows,
  LACTATION_COLUMNS,
  lactationStats,
  lactationXlsxRequest,
} from './lactationAnalytics';
import {
  compareLactations,
  COMPARE_COLUMNS,
  compareStats,
  pickLactations,
  productionFileBase,
  productionRange,
  rangeRows,
  rangeStats,
} from './animalProduction';
import { filterHistory, historyStats, historyXlsxRequest, HISTORY_COLUMNS } from './historyReport';

const w = (animal: string, date: string, total: number | null, extra: Partial<AnalysedWeighing> = {}) =>
  ({
    id: `${animal}-${date}`,
    animal_id: animal,
    lactation_id: null,
    date,
    am_liters: total,
    pm_liters: null,
    total_liters: total,
    calf_size: 'sin_becerro',
    calf_present: false,
    milking_type: 'simple',
    notes: null,
    animal_code: animal.toUpperCase(),
    animal_name: '',
    animal_lote: null,
    animal_species: 'vacuno',
    ...extra,
  }) as AnalysedWeighing;

const control = (position: number, total: number): MilkControlRow => ({
  position,
  animal_id: `a${position}`,
  lactation_id: `l${position}`,
  animal_code: `V-${position}`,
  animal_name: null,
  species: 'vacuno',
  dim: 10,
  am_liters: total,
  pm_liters: 0,
  total_liters: total,
  calf_size: 'grande',
  calf_present: false,
  milking_type: 'simple',
  notes: null,
  has_record: total > 0,
});

const cells = <Row>(columns: { key: string }[], row: Row) =>
  Object.fromEntries(columns.map((c) => [c.key, exportCellValue(c as never, row)]));

describe('the control sheet export', () => {
  const rows = [control(1, 12), control(2, 0)];

  it('prints a 0-litre row empty yet counts it in the average', () => {
    const columns = buildControlSheetColumns({ blank: false, fieldWeight: false });
    expect(cells(columns, rows[0])).toMatchObject({
      am_liters: '12.0',
      total_liters: '12.0',
      calf_size: 'G',
    });
    expect(cells(columns, rows[1])).toMatchObject({ am_liters: '', pm_liters: '', total_liters: '' });
    const stats = controlSheetStats(rows, '2025-03-01', { blank: false, fieldWeight: false });
    expect(stats.map((s) => s.value)).toEqual([2, '12.0', '6.0', '2025-03-01']);
  });

  it('leaves a blank sheet empty in files, with "-" figures, "_vacia" and empty summary cells', () => {
    const sheet = { blank: true, fieldWeight: true };
    const columns = buildControlSheetColumns(sheet);
    expect(columns.map((c) => c.header).at(-1)).toBe('P.Campo');
    expect(cells(columns, rows[0])).toMatchObject({ dim: '10', am_liters: '', total_liters: '', _field: '' });
    expect(controlSheetStats(rows, 'x', sheet).map((s) => s.value)).toEqual([2, '-', '-', 'x']);
    expect(controlSheetFileBase('2025-03-01', true)).toBe('planilla_leche_2025-03-01_vacia');
    const request = controlSheetXlsxRequest({
      rows,
      columns,
      date: '2025-03-01',
      farmName: 'F',
      filtersSummary: '',
      sheet,
    });
    expect(request.summaryRows.slice(2, 4)).toEqual([['Total Litros'], ['Promedio/Animal']]);
    expect(
      controlSheetXlsxRequest({
        ...{ rows, columns, date: 'd', farmName: 'F', filtersSummary: '' },
        sheet: { blank: false, fieldWeight: false },
      }).summaryRows[2],
    ).toEqual(['Total Litros', 12]);
  });
});

describe('the history report', () => {
  it('keeps records without a lot only under "Todos", and writes no empty data sheet', () => {
    const records = [
      w('a', '2025-03-01', 10, { animal_lote: 'Norte' }),
      w('b', '2025-03-01', null),
    ] as never[];
    expect(filterHistory(records, { lote: 'Norte', calfSize: 'all' })).toHaveLength(1);
    expect(filterHistory(records, { lote: 'all', calfSize: 'all' })).toHaveLength(2);
    expect(cells(HISTORY_COLUMNS, records[1])).toMatchObject({ total_liters: '—', animal_lote: '—' });
    expect(historyStats([]).at(-1)).toEqual({ label: 'Promedio diario', value: '0', unit: 'L' });
    expect(
      historyXlsxRequest({ rows: [], columns: HISTORY_COLUMNS, farmName: 'F', filtersSummary: '' }).sheets[0]
        .rows,
    ).toEqual([]);
  });
});

describe('compareMilkDates and compareMilkWindows', () => {
  it('sorts by delta, biggest drop first; an animal only on day B reads 0.0, "+", "0%" and "—"', () => {
    const rows = compareMilkDates(
      [
        w('a', '2025-03-01', 10),
        w('a', '2025-03-02', 12),
        w('b', '2025-03-01', 8),
        w('b', '2025-03-02', 4),
        w('c', '2025-03-02', 5),
      ],
      '2025-03-01',
      '2025-03-02',
    );
    expect(rows.map((r) => [r.animal_id, r.delta_abs])).toEqual([
      ['b', -4],
      ['a', 2],
      ['c', 5],
    ]);
    expect(cells(DATE_COMPARISON_COLUMNS, rows[2])).toMatchObject({
      from_liters: '0.0',
      delta_abs: '+5.0',
      delta_pct: '0%',
      both_present: '—',
    });
    expect(cells(DATE_COMPARISON_COLUMNS, rows[0])).toMatchObject({ delta_pct: '-50.0%', both_present: '✓' });
  });

  it('compares 7 days ending 2025-03-15 with the 7 before, and loads 14 days back when the tab is shorter', () => {
    const windows = comparisonWindows(7, '2025-03-15');
    expect(windows).toEqual({
      current: { from: '2025-03-09', to: '2025-03-15' },
      prior: { from: '2025-03-02', to: '2025-03-08' },
    });
    const rows = compareMilkWindows(
      [
        w('a', '2025-03-15', 10),
        w('a', '2025-03-09', 12),
        w('a', '2025-03-08', 20),
        w('a', '2025-03-01', 99),
        w('b', '2025-03-10', 6),
      ],
      windows.current.from,
      windows.current.to,
      windows.prior.from,
      windows.prior.to,
    );
    expect(
      rows.map((r) => [r.animal_id, r.current_avg, r.current_days, r.prior_avg, r.prior_days, r.delta_pct]),
    ).toEqual([
      ['a', 11, 2, 20, 1, -0.45],
      ['b', 6, 1, 0, 0, 0],
    ]);
    const range = comparisonDataRange({ mode: 'windows', dayA: '', dayB: '', size: 7, end: '2025-03-15' });
    expect(range).toEqual({ from: '2025-03-01', to: '2025-03-15' });
    expect(insideRange(range, '2025-02-14', '2025-03-15')).toBe(true);
    expect(insideRange(range, '2025-03-05', '2025-03-15')).toBe(false);
    // Day A after day B: the data runs from B to A.
    expect(
      comparisonDataRange({ mode: 'dates', dayA: '2025-03-09', dayB: '2025-03-02', size: 7, end: '' }),
    ).toEqual({
      from: '2025-03-02',
      to: '2025-03-09',
    });
  });
});

describe('aggregateWeighings', () => {
  it('keeps weighings without a calf size ("sin becerro") apart from "Sin Becerro", largest total first', () => {
    const groups = labelledGroups(
      [
        w('a', '2025-03-01', 5),
        w('b', '2025-03-01', 5, { calf_size: null as never }),
        w('a', '2025-03-02', 5),
      ],
      'calf_size',
      'all',
    );
    expect(groups.map((g) => [g.group, g.animals, g.days_with_data, g.total_liters])).toEqual([
      ['Sin Becerro', 1, 2, 10],
      ['sin becerro', 1, 1, 5],
    ]);
    expect(cells(AGGREGATE_COLUMNS, groups[0])).toMatchObject({
      std_dev: '0.00',
      _cv: '—',
      max: '5.0',
      peak: '5.0',
    });
  });
});

describe('the lactation analytics', () => {
  const lactation = (animal: string, calving: string, dry: string | null = null) => ({
    animal_id: animal,
    animal_code: `L-${animal}`,
    animal_name: 'Lucera',
    species: 'bufalo',
    calving_date: calving,
    dry_off_date: dry,
  });

  it('loads a year back from a 30-day tab ending 2025-06-30, and uses a two-year tab as it is', () => {
    expect(analyticsSource('2025-05-31', '2025-06-30').load).toEqual({
      from: '2024-06-30',
      to: '2025-06-30',
    });
    expect(analyticsSource('2023-06-30', '2025-06-30').load).toBeNull();
  });

  it('lists 400 days in milk and not 401, counts up to the dry-off and the range end, identity from the lactation', () => {
    const rows = buildLactationRows(
      [
        lactation('a', '2024-01-01'),
        lactation('b', '2023-12-31'),
        lactation('c', '2025-01-01', '2025-01-10'),
      ],
      [
        w('a', '2025-02-04', 10, { animal_lote: 'Norte' }), // day 400
        w('b', '2025-02-04', 10), // day 401
        w('c', '2025-01-05', 8),
        w('c', '2025-01-20', 30), // after the dry-off
        w('a', '2025-07-01', 50), // after the range end
      ],
      '2025-06-30',
    );
    expect(rows.map((r) => [r.animal_id, r.dim, r.total_liters])).toEqual([
      ['a', 400, 10],
      ['b', 401, 10],
      ['c', 4, 8],
    ]);
    expect(rows[0]).toMatchObject({ animal_code: 'L-a', species: 'bufalo', lote: 'Norte' });
    expect(filterLactationRows(rows, DEFAULT_ANALYTICS_FILTERS).map((r) => r.animal_id)).toEqual(['a', 'c']);
  });

  it('gives two lactations of one animal the weighings of their own spans, and skips one without any', () => {
    const rows = buildLactationRows(
      [
        lactation('d', '2024-01-01', '2024-06-30'),
        lactation('e', '2025-03-01'),
        lactation('d', '2025-01-01'),
      ],
      [
        w('d', '2025-02-01', 7),
        w('d', '2024-03-01', 5),
        w('d', '2024-12-01', 9), // between the two
        w('d', '2024-02-01', 4),
        w('x', '2025-02-01', 30), // no lactation
      ],
      '2025-06-30',
    );
    expect(rows.map((r) => [r.calving_date, r.records, r.total_liters, r.last_date])).toEqual([
      ['2024-01-01', 2, 9, '2024-03-01'],
      ['2025-01-01', 1, 7, '2025-02-01'],
    ]);
  });

  it('prints "—" for the persistence and peak ratio of an all-zero lactation, and counts falling curves', () => {
    const [zero] = buildLactationRows(
      [lactation('z', '2025-01-01')],
      ['2025-01-02', '2025-01-03', '2025-01-04'].map((day) => w('z', day, 0)),
      '2025-12-31',
    );
    expect(cells(LACTATION_COLUMNS, zero)).toMatchObject({
      persistence: '—',
      _peak_avg_ratio: '—',
      slope: '0.000',
    });
    const [falling] = buildLactationRows(
      [lactation('f', '2025-01-01')],
      [w('f', '2025-01-01', 10), w('f', '2025-01-05', 9.5), w('f', '2025-01-09', 9)],
      '2025-12-31',
    );
    expect(cells(LACTATION_COLUMNS, falling).slope).toBe('-0.125');
    expect(lactationStats([zero, falling]).at(-1)).toEqual({ label: 'Tendencia neg.', value: 1 });
  });

  it('shows a steady cow as "0.000" and a short lactation as "—", counting neither as falling', () => {
    const days = Array.from({ length: 29 }, (_, i) => `2025-03-${String(i + 2).padStart(2, '0')}`);
    const rows = buildLactationRows(
      [lactation('s', '2025-03-01'), lactation('r', '2025-03-01'), lactation('t', '2025-03-01')],
      [
        ...days.map((day) => w('s', day, 7.3)),
        ...days.slice(0, 3).map((day, i) => w('r', day, 10 + i)),
        w('t', '2025-03-02', 12),
        w('t', '2025-03-03', 8),
      ],
      '2025-12-31',
    );
    const slopes = Object.fromEntries(rows.map((r) => [r.animal_id, cells(LACTATION_COLUMNS, r).slope]));
    expect(slopes).toEqual({ s: '0.000', r: '+1.000', t: '—' });
    expect(lactationStats(rows).at(-1)).toEqual({ label: 'Tendencia neg.', value: 0 });
    const summary = lactationXlsxRequest({
      rows,
      columns: LACTATION_COLUMNS,
      farmName: 'F',
      filtersSummary: '',
    }).summaryRows;
    expect(summary.at(-1)).toEqual(['Animales con tendencia negativa', 0]);
  });
});

describe('the per-animal production export', () => {
  const lactation = (id: string, calving: string, status: string): LactationPeriod => ({
    id,
    animal_id: 'a',
    birth_id: null,
    calving_date: calving,
    dry_off_date: null,
    status,
    species: 'vacuno',
    notes: null,
  });

  it('compares day in milk by day: "—" and -100.0% when only the previous lactation has it, "0%" when only the current', () => {
    const { current, previous } = pickLactations([
      lactation('old', '2024-01-01', 'dry'),
      lactation('new', '2025-01-01', 'active'),
      lactation('older', '2023-01-01', 'dry'),
    ]);
    expect([current?.id, previous?.id]).toEqual(['new', 'old']);
    const points = compareLactations(
      [
        w('a', '2025-01-03', 9, { lactation_id: 'new' }),
        w('a', '2024-01-02', 8, { lactation_id: 'old' }),
        w('a', '2024-01-03', 10, { lactation_id: 'old' }),
        w('a', '2023-01-02', 50, { lactation_id: 'older' }),
      ],
      current!,
      previous!,
    );
    const printed = points.map((p) => rowsToHeaderRecords([p], COMPARE_COLUMNS)[0]);
    expect(printed).toEqual([
      {
        DEL: 1,
        'Lactancia actual (L)': '—',
        'Lactancia anterior (L)': '8.0',
        'Δ Litros': '-8.0',
        'Δ %': '-100.0%',
      },
      {
        DEL: 2,
        'Lactancia actual (L)': '9.0',
        'Lactancia anterior (L)': '10.0',
        'Δ Litros': '-1.0',
        'Δ %': '-10.0%',
      },
    ]);
    expect(
      compareStats(points)
        .slice(0, 3)
        .map((s) => s.value),
    ).toEqual([1, 0, 1]);
    const onlyCurrent = compareLactations(
      [w('a', '2025-01-05', 4, { lactation_id: 'new' })],
      current!,
      previous!,
    );
    expect(rowsToHeaderRecords(onlyCurrent, COMPARE_COLUMNS)[0]).toMatchObject({
      'Lactancia anterior (L)': '—',
      'Δ %': '0%',
    });
  });

  it('shows the last 30 days without lactations, and nothing for "Desde" after "Hasta"', () => {
    const none = pickLactations([]);
    expect(none).toEqual({ current: null, previous: null });
    const custom = { from: '2025-03-10', to: '2025-03-01' };
    for (const mode of ['lactation', 'compare'] as const)
      expect(productionRange(mode, '2025-03-31', none.current, custom)).toEqual({
        from: '2025-03-01',
        to: '2025-03-31',
      });
    const range = productionRange('custom', '2025-03-31', null, custom);
    expect(rangeRows([w('a', '2025-03-05', 5)], range, 'V-1', '')).toEqual([]);
    expect(rangeStats([], null).map((s) => s.label)).toEqual([
      'Registros',
      'Días con datos',
      'Total Litros',
      'Promedio diario',
      'Pico',
    ]);
  });

  it('names the file by the code, else by the first eight characters of the id', () => {
    expect(productionFileBase('V-1', 'x')).toBe('produccion_V-1');
    expect(productionFileBase('', '0123456789abcdef')).toBe('produccion_01234567');
  });
});
