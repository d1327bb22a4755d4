import { describe, expect, it } from 'vitest';
import { rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { WeaningBoardEntry } from '../services/weaningTypes';
import {
  ALL_WEANING_FILTERS,
  LAST_WEIGHT_COLUMNS,
  WEANING_REPORT_COLUMNS,
  filterWeaningReportRows,
  plazoText,
  weaningFiltersSummary,
  weaningHeaderFields,
  weaningReportRowId,
  weaningStats,
  weaningXlsxRequest,
} from './weaningReport';

const entry = (id: string, patch: Partial<WeaningBoardEntry> = {}): WeaningBoardEntry => ({
  id,
  birth_id: `b-${id}`,
  child_animal_id: `a-${id}`,
  mother_animal_id: null,
  child_code: `C-${id}`,
  mother_label: null,
  birth_date: '2024-01-05',
  expected_weaning_date: '2024-08-02',
  actual_weaning_date: null,
  status: 'pending',
  notes: null,
  activity_id: null,
  activity_task_id: null,
  source: 'birth',
  sex: 'Hembra',
  animal_type: 'Vacuno',
  birth_date_confidence: 'verified',
  condition: 'Sano',
  days_since_birth: 120,
  days_until_due: 3,
  ...patch,
});

describe('the weaning report', () => {
  it.each([
    [0, 'pending', 'Hoy'],
    [3, 'pending', '3d'],
    [-4, 'overdue', '-4d'],
    [-4, 'completed', 'OK'],
  ])('"Plazo" of %i days with status %s is %s', (days, status, text) =>
    expect(plazoText(days, status)).toBe(text),
  );

  it('keeps the stored codes and fills the empty cells', () => {
    const rows = filterWeaningReportRows(
      [entry('1', { child_code: 'legacy-birth-9', notes: '=cmd', status: 'due' }), entry('2', { id: '' })],
      ALL_WEANING_FILTERS,
    );
    const [first, second] = rowsToHeaderRecords(rows, [...WEANING_REPORT_COLUMNS, ...LAST_WEIGHT_COLUMNS]);
    expect(first).toMatchObject({
      '#': 1,
      Cria: 'legacy-birth-9',
      Madre: '-',
      'Nac.': '05/01/2024',
      Dias: 120,
      Plazo: '3d',
      Estado: 'Por revisar',
      'Destete Real': '',
      Notas: '=cmd',
      'Actividad ID': '—',
      'Últ. Peso': '—',
      'Fecha Peso': '—',
    });
    expect(second['ID evento']).toBe('—');
    expect(weaningReportRowId(rows[1])).toBe('C-2::2024-01-05');
  });

  it('its own filters narrow and renumber the entries', () => {
    const entries = [
      entry('1', { animal_type: 'Bufalo' }),
      entry('2', { sex: 'Macho', status: 'overdue' }),
      entry('3', { status: 'overdue' }),
    ];
    const rows = filterWeaningReportRows(entries, { species: 'vacuno', sex: 'all', status: 'overdue' });
    expect(rows.map((r) => [r.id, r._idx])).toEqual([
      ['2', 1],
      ['3', 2],
    ]);
    expect(filterWeaningReportRows(entries, { ...ALL_WEANING_FILTERS, status: 'completed' })).toEqual([]);
    expect(weaningStats(entries).map((s) => [s.label, s.value])).toEqual([
      ['Visibles', 3],
      ['Vencidos', 2],
      ['Por Revisar', 0],
      ['Pendientes', 1],
    ]);
  });

  it('the spreadsheet keeps the raw filter values where the printed header has words', () => {
    const filters = { species: 'vacuno', sex: 'all', status: 'all' } as const;
    expect(weaningFiltersSummary(filters, 'filtered', 0)).toBe(
      'Especie=vacuno, Sexo=Todos, Estado=Todos, Modo=Todas filtradas',
    );
    expect(weaningFiltersSummary({ ...filters, sex: 'macho', status: 'due' }, 'selected', 2)).toBe(
      'Especie=vacuno, Sexo=macho, Estado=Por revisar, Modo=Selección (2)',
    );
    expect(weaningHeaderFields('La Esperanza', '', '2024-09-01', filters)).toEqual([
      { label: 'Fundo', value: 'La Esperanza' },
      { label: 'Ventana', value: '- a 01/09/2024' },
      { label: 'Especie', value: 'Vacuno' },
      { label: 'Sexo', value: 'Todos' },
      { label: 'Estado', value: 'Todos' },
    ]);
  });

  it('the workbook has the window, the counters and one sheet "Destetes"', () => {
    const rows = filterWeaningReportRows([entry('1', { status: 'overdue' })], ALL_WEANING_FILTERS);
    const request = weaningXlsxRequest({
      rows,
      columns: WEANING_REPORT_COLUMNS.slice(0, 3),
      farmName: 'La Esperanza',
      filtersSummary: 'x',
      dateFrom: '2024-03-12',
      dateTo: '2024-09-08',
    });
    expect(request.summaryRows).toEqual([
      ['Ventana: 12/03/2024 a 08/09/2024'],
      [],
      ['RESUMEN'],
      ['Visibles', 1],
      ['Vencidos', 1],
      ['Por Revisar', 0],
      ['Pendientes', 0],
    ]);
    expect(request.sheets).toEqual([{ name: 'Destetes', rows: [{ '#': 1, Cria: 'C-1', Madre: '-' }] }]);
    expect(request.filenameBase).toBe('destetes');
  });
});
