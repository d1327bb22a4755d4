import { describe, expect, it } from 'vitest';
import { rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { ReproductionDashboardItem } from '../services/reproductionTypes';
import {
  ALL_REPRODUCTION_FILTERS,
  REPRODUCTION_REPORT_COLUMNS,
  filterReproductionReport,
  presentValues,
  reproductionCounts,
  reproductionFiltersSummary,
  reproductionRowId,
  reproductionXlsxRequest,
  type ReproductionReportRow,
} from './reproductionReport';

const item = (id: string, changes: Partial<ReproductionDashboardItem>): ReproductionDashboardItem =>
  ({
    id,
    mother_animal_id: `m-${id}`,
    mother_code: id.toUpperCase(),
    mother_name: null,
    mother_status: null,
    species: 'vacuno',
    calving_date: '2024-11-02',
    cycle_status: 'postparto',
    pregnancy_status: 'unknown',
    conception_date: null,
    open_days: 40,
    postpartum_days: 40,
    total_services: 0,
    last_service_date: null,
    last_service_mode: null,
    last_heat_date: null,
    last_check_date: null,
    last_check_result: null,
    next_heat_due_date: null,
    next_check_due_date: null,
    next_reproduction_action: null,
    notes: null,
    closed_at: null,
    ...changes,
  }) as ReproductionDashboardItem;

const items = [
  item('buf', {
    species: 'bufalo',
    cycle_status: 'prenada',
    pregnancy_status: 'confirmed',
    conception_date: '2025-01-10',
  }),
  item('vac', { cycle_status: 'prenada', pregnancy_status: 'confirmed', conception_date: '2025-01-10' }),
  item('rep', { cycle_status: 'abierta', pregnancy_status: 'open', total_services: 3 }),
  item('srv', { cycle_status: 'servida', pregnancy_status: 'suspected', total_services: 5 }),
  item('chk', {
    cycle_status: 'chequeo_pendiente',
    total_services: 4,
    next_reproduction_action: 'chequeo_prenez',
  }),
  item('old', {
    cycle_status: 'cerrada',
    closed_at: '2025-02-03T14:00:00+00:00',
    last_service_date: '2024-12-01',
  }),
];

const cell = (row: ReproductionReportRow, header: string) =>
  rowsToHeaderRecords([row], REPRODUCTION_REPORT_COLUMNS)[0][header];

describe('the reproduction report', () => {
  it.each([
    ['buf', 'Prenada', '16/11/2025', '', 'Confirmada'],
    ['vac', 'Prenada', '20/10/2025', '', 'Confirmada'],
    ['rep', 'Abierta', '—', 'Sí', 'Abierta'],
    ['srv', 'Servida', '—', '', 'Sospechosa'],
    ['chk', 'Chequeo Pend.', '—', 'Sí', 'Desconocido'],
    ['old', 'Cerrada', '—', '', 'Desconocido'],
  ])(
    '%s: "Ciclo" %s, "Parto est." %s, "Repetidora" %j, "Preñez" %s',
    (id, cycle, due, repeater, pregnancy) => {
      const row = filterReproductionReport(items, ALL_REPRODUCTION_FILTERS).find((r) => r.id === id)!;
      expect([
        cell(row, 'Ciclo'),
        cell(row, 'Parto est.'),
        cell(row, 'Repetidora'),
        cell(row, 'Preñez'),
      ]).toEqual([cycle, due, repeater, pregnancy]);
    },
  );

  it('writes dates as dd/mm/yyyy, empty ones as "-" or "—", species short, numbers as numbers', () => {
    const rows = filterReproductionReport(items, ALL_REPRODUCTION_FILTERS);
    const old = rows[5];
    expect(cell(old, 'Cerrado')).toBe('03/02/2025');
    expect(cell(rows[0], 'Cerrado')).toBe('—');
    expect([cell(old, 'Servicio'), cell(rows[0], 'Servicio'), cell(rows[0], 'Ult. Celo')]).toEqual([
      '01/12/2024',
      '-',
      '-',
    ]);
    expect([cell(rows[0], 'Esp.'), cell(rows[1], 'Esp.'), cell(rows[1], 'D.Ab.')]).toEqual([
      'Buf',
      'Vac',
      40,
    ]);
    expect([cell(rows[4], 'Accion'), cell(rows[0], 'Accion')]).toEqual(['Chequeo Prenez', '-']);
    expect(cell({ ...rows[0], cycle_status: 'rara' as never }, 'Ciclo')).toBe('rara');
  });

  it('numbers the filtered rows before any selection, so selected rows keep their gaps', () => {
    const filtered = filterReproductionReport(items, { ...ALL_REPRODUCTION_FILTERS, species: 'vacuno' });
    expect(filtered.map((r) => [r.id, r._idx])).toEqual([
      ['vac', 1],
      ['rep', 2],
      ['srv', 3],
      ['chk', 4],
      ['old', 5],
    ]);
    const selected = filtered.filter((r) => r.id === 'rep' || r.id === 'chk');
    expect(selected.map((r) => r._idx)).toEqual([2, 4]);
    const request = reproductionXlsxRequest(
      selected,
      REPRODUCTION_REPORT_COLUMNS,
      'La Esperanza',
      reproductionFiltersSummary({ ...ALL_REPRODUCTION_FILTERS, species: 'vacuno' }, 'selected', 2),
    );
    expect(request.summaryRows[1]).toEqual(['Total Ciclos', 2]);
    expect(request.filtersSummary).toBe('Especie=vacuno, Estado=Todos, Prenez=Todas, Modo=Selección (2)');
    expect(request.sheets[0].rows.map((r) => r['#'])).toEqual([2, 4]);
  });

  it('counts "Prenadas" by confirmed pregnancy and "Abiertas" by open pregnancy, not by cycle status', () => {
    expect(reproductionCounts(items)).toEqual({
      total: 6,
      postparto: 0,
      servidas: 1,
      prenadas: 2,
      abiertas: 1,
    });
    expect(
      reproductionCounts([item('x', { cycle_status: 'prenada', pregnancy_status: 'suspected' })]).prenadas,
    ).toBe(0);
  });

  it('offers only the statuses present, in order of first appearance; a row without id is keyed by mother and calving', () => {
    expect(presentValues(items, 'cycle_status')).toEqual([
      'prenada',
      'abierta',
      'servida',
      'chequeo_pendiente',
      'cerrada',
    ]);
    expect(reproductionRowId(item('', { mother_code: 'B-7', calving_date: '2024-01-02' }))).toBe(
      'B-7::2024-01-02',
    );
  });
});
