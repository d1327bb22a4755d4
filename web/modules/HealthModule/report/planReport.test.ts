// @vitest-environment node
import * as XLSX from 'xlsx';
import { describe, expect, it } from 'vitest';
import type { PlanTreatment } from '../services/planTypes';
import {
  ALL_PLAN_REPORT_FILTERS,
  buildPlanWorkbook,
  filterPlanReport,
  planHeaderFields,
  planReportFigures,
  type PlanReportFilters,
} from './planReport';

// 5 March 2025, 10:00 local time.
const NOW = new Date(2025, 2, 5, 10, 0);

const entry = (id: string, next: string, changes: Partial<PlanTreatment> = {}): PlanTreatment => ({
  id,
  fecha_aplicacion: '03/01/2025',
  cantidad: 12,
  lote: 'Mautas',
  tipo: 'Vacuna',
  medicamento: 'Aftosa',
  dias_reaplicacion: 60,
  fecha_proxima: next,
  validacion: false,
  animal_id: null,
  animal_code: null,
  diagnostico: null,
  descripcion: null,
  ...changes,
});

const plan = [
  entry('in3', '08/03/2025'),
  entry('in20', '25/03/2025', { lote: 'Norte', tipo: 'Vitaminas' }),
  entry('late', '01/03/2025'),
  entry('done', '01/02/2025', { validacion: true, medicamento: '=HYPERLINK("x")' }),
];

function readBack(rows: ReturnType<typeof filterPlanReport>, filters: PlanReportFilters) {
  const book = buildPlanWorkbook(
    XLSX,
    { rows, figures: planReportFigures(rows, NOW), farmName: 'La Esperanza', filters },
    NOW,
  );
  return XLSX.read(XLSX.write(book, { bookType: 'xlsx', type: 'buffer' }), {
    type: 'buffer',
    cellStyles: true,
  });
}
const aoa = (sheet: XLSX.WorkSheet) =>
  XLSX.utils.sheet_to_json<unknown[]>(sheet, { header: 1, blankrows: true });

describe('the plan report', () => {
  it('the status filter "Pendientes" hides an entry due in 3 days, which the figure still counts', () => {
    const all = filterPlanReport(plan, ALL_PLAN_REPORT_FILTERS, NOW);
    expect(planReportFigures(all, NOW)).toEqual({ total: 4, applied: 1, pending: 3, soon: 1, overdue: 1 });
    const pending = filterPlanReport(plan, { ...ALL_PLAN_REPORT_FILTERS, status: 'Pendientes' }, NOW);
    expect(pending.map((r) => [r.id, r._idx])).toEqual([['in20', 1]]);
  });

  it.each([
    ['only a to date', { to: '2025-03-08' }, ['in3', 'late', 'done'], 'Inicio a 2025-03-08'],
    ['only a from date, both ends whole days', { from: '2025-03-08' }, ['in3', 'in20'], '2025-03-08 a Hoy'],
    ['from after to', { from: '2025-03-20', to: '2025-03-01' }, [], '2025-03-20 a 2025-03-01'],
    ['no dates', {}, ['in3', 'in20', 'late', 'done'], 'General'],
  ])('window with %s', (_, dates, ids, ventana) => {
    const filters = { ...ALL_PLAN_REPORT_FILTERS, ...dates };
    expect(filterPlanReport(plan, filters, NOW).map((r) => r.id)).toEqual(ids);
    expect(planHeaderFields('La Esperanza', filters).find((f) => f.label === 'Ventana')?.value).toBe(ventana);
  });

  it('reads "Inicio a 2025-06-30" with only a to date, and "Todos" for filters left at all', () => {
    const fields = planHeaderFields('La Esperanza', { ...ALL_PLAN_REPORT_FILTERS, to: '2025-06-30' });
    expect(fields.map((f) => `${f.label}: ${f.value}`)).toEqual([
      'Fundo: La Esperanza',
      'Lote: Todos',
      'Tipo: Todos',
      'Estado: Todos',
      'Ventana: Inicio a 2025-06-30',
    ]);
  });

  it('writes "Resumen" with its filter line and the figures as numbers, and "Tratamientos" with text cells', () => {
    const rows = filterPlanReport(plan, ALL_PLAN_REPORT_FILTERS, NOW);
    const book = readBack(rows, ALL_PLAN_REPORT_FILTERS);
    expect(book.SheetNames).toEqual(['Resumen', 'Tratamientos']);
    expect(aoa(book.Sheets.Resumen)).toEqual([
      ['INFORME DEL PLAN SANITARIO'],
      ['La Esperanza'],
      ['Generado: 05/03/2025'],
      ['Filtros: Lote=Todos, Tipo=Todos, Estado=Todos'],
      [],
      ['RESUMEN'],
      ['Total', 4],
      ['Aplicados', 1],
      ['Pendientes', 3],
      ['Proximos (7 dias)', 1],
      ['Vencidos', 1],
    ]);
    expect(book.Sheets.Resumen.B7.t).toBe('n');
    const data = book.Sheets.Tratamientos;
    const table = aoa(data);
    expect(table[0]).toEqual([
      '#',
      'Estado',
      'Fecha Aplicacion',
      'Lote',
      'Tipo',
      'Medicamento',
      'Cantidad',
      'Dias Reaplicacion',
      'Fecha Proxima',
      'Validado',
    ]);
    // An applied entry reads "Aplicado" even with its next date past.
    expect(table[4]).toEqual([
      4,
      'Aplicado',
      '03/01/2025',
      'Mautas',
      'Vacuna',
      '=HYPERLINK("x")',
      12,
      60,
      '01/02/2025',
      'Si',
    ]);
    expect(table[1].slice(1, 2).concat(table[1].slice(9))).toEqual(['Proximo', 'No']);
    expect(data.F5).toMatchObject({ t: 's' });
    expect(data.F5.f).toBeUndefined();
    expect(data.C2).toMatchObject({ t: 's', v: '03/01/2025' });
    expect(data.G2).toMatchObject({ t: 'n', v: 12 });
    expect((data['!cols'] ?? []).map((c) => c.wch)).toEqual([4, 12, 16, 16, 16, 24, 10, 16, 16, 10]);
  });

  it('writes the "Tratamientos" sheet with its headers when no entry passes', () => {
    const filters = { ...ALL_PLAN_REPORT_FILTERS, lote: 'Ninguno' };
    const book = readBack(filterPlanReport(plan, filters, NOW), filters);
    expect(book.SheetNames).toEqual(['Resumen', 'Tratamientos']);
    expect(aoa(book.Sheets.Tratamientos)).toHaveLength(1);
    expect(aoa(book.Sheets.Resumen)[3]).toEqual(['Filtros: Lote=Ninguno, Tipo=Todos, Estado=Todos']);
  });
});
