import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ReportContexts } from '@/reports/testing/reportContexts';
import type { XlsxRequest } from '@/reports';
import { newEntryDefaults } from '../services/calendarRules';
import type { Activity, ActivityTask, CalendarEntry, EntryOrigin } from '../services/calendarTypes';
import { ACTIVITY_REPORT_COLUMNS } from './activityReportColumns';
import {
  filterActivities,
  includedEntries,
  periodText,
  reportHead,
  taskSheetRows,
} from './activityReportRows';

const exports = vi.hoisted(() => ({ xlsx: [] as unknown[], csv: [] as unknown[] }));
vi.mock('@/core/supabase', () => ({ supabase: { rpc: async () => ({ data: [], error: null }) } }));
vi.mock('@/access/permissions/usePermissions', () => ({ usePermissions: () => ({ isOwner: false }) }));
vi.mock('@/reports', async (original) => ({
  ...(await original<typeof import('@/reports')>()),
  exportReportXlsx: async (request: unknown) => {
    exports.xlsx.push(request);
    return 'ok';
  },
  exportReportCsv: async (request: unknown) => {
    exports.csv.push(request);
    return 'ok';
  },
}));
import { ActivitiesReportDialog } from './ActivitiesReportDialog';

const task = (completed: boolean, extra: Partial<ActivityTask> = {}) =>
  ({ id: crypto.randomUUID(), description: 'Pesar', completed, ...extra }) as ActivityTask;

const workDay = (id: string, date: string, status: Activity['status'], tasks: ActivityTask[]): Activity => ({
  id,
  date,
  title: `Jornada ${id}`,
  tasks,
  notes: '',
  status,
});

const DAYS: Activity[] = [
  workDay('a1', '05/03/2025', 'in_progress', [task(true), task(false), task(false, { priority: 'high' })]),
  workDay('a2', '01/03/2025', 'completed', [task(true, { kind: 'weaning_review', priority: 'medium' })]),
  workDay('a3', '31/03/2025', 'completed', []),
  workDay('a4', '01/04/2025', 'completed', []),
  workDay('a5', '5/3/2025', 'pending', []),
];

const entry = (title: string, origin: EntryOrigin, day = '2025-03-05'): CalendarEntry => ({
  ...newEntryDefaults(day, 'note', title, { origin }),
  id: title,
});
const ENTRIES = [
  entry('Nota manual', 'manual'),
  entry('Leche', 'milk'),
  entry('Otro día', 'manual', '2025-03-20'),
];

describe('report rows', () => {
  const column = (key: string) => ACTIVITY_REPORT_COLUMNS.find((c) => c.key === key)!;

  it('counts tasks and shows the completion: 1 of 3 is 33%, none is —', () => {
    const rows = filterActivities(DAYS, { status: 'all', from: '', to: '' });
    const [first, third] = ['a1', 'a3'].map((id) => rows.find((r) => r.id === id)!);
    expect([first._totalTasks, first._completedTasks, first._pendingTasks]).toEqual([3, 1, 2]);
    expect(column('_completion_pct').format!(undefined, first)).toBe('33%');
    expect([third._totalTasks, third._completedTasks, third._pendingTasks]).toEqual([0, 0, 0]);
    expect(column('_completion_pct').format!(undefined, third)).toBe('—');
  });

  it('lists the days newest first by their date, not by the text dd/mm/yyyy, numbered in that order', () => {
    const rows = filterActivities(
      [...DAYS, workDay('a6', '31/01/2025', 'pending', []), workDay('a7', '15/03/2025', 'pending', [])],
      { status: 'all', from: '', to: '' },
    );
    expect(rows.map((r) => [r.id, r._idx])).toEqual(
      ['a4', 'a3', 'a7', 'a1', 'a5', 'a2', 'a6'].map((id, i) => [id, i + 1]),
    );
  });

  it.each([
    [{ status: 'completed', from: '2025-03-01', to: '2025-03-31' }, ['a3', 'a2']],
    [{ status: 'all', from: '2025-03-05', to: '2025-03-05' }, ['a1']],
    // A day not zero-padded compares as written: 2025-3-5 sorts after 2025-03-04.
    [{ status: 'all', from: '', to: '2025-03-04' }, ['a2']],
    [{ status: 'pending', from: '', to: '' }, ['a5']],
  ] as const)('%j keeps %j', (filters, ids) => {
    expect(filterActivities(DAYS, filters).map((r) => [r.id, r._idx])).toEqual(
      ids.map((id, i) => [id, i + 1]),
    );
  });

  it('exports tasks with their kind or "generic" and their priority or "Baja"', () => {
    const rows = taskSheetRows(filterActivities(DAYS.slice(0, 2), { status: 'all', from: '', to: '' }));
    expect(rows.map((r) => [r.Jornada, r.Prioridad, r.Completada, r.Tipo])).toEqual([
      ['Jornada a1', 'Baja', 'Si', 'generic'],
      ['Jornada a1', 'Baja', 'No', 'generic'],
      ['Jornada a1', 'Alta', 'No', 'generic'],
      ['Jornada a2', 'Media', 'Si', 'weaning_review'],
    ]);
  });

  it('names a one-day report after its day and keeps the data files plain', () => {
    expect(reportHead('2025-03-05', '2025-03-05', 1, 2, '14/12/2026')).toEqual({
      title: 'INFORME DEL 05/03/2025',
      subtitle: '1 jornadas · 2 entradas',
      pdfBase: 'actividades-2025-03-05',
      dataBase: 'actividades',
      oneDay: true,
    });
    expect(reportHead('', '', 4, 0, '14/12/2026')).toMatchObject({
      title: 'INFORME DE ACTIVIDADES',
      subtitle: '4 jornadas • 14/12/2026',
      pdfBase: 'actividades',
    });
    expect([periodText('', ''), periodText('2025-03-01', ''), periodText('', '2025-03-31')]).toEqual([
      'General',
      '01/03/2025 a Hoy',
      'Inicio a 31/03/2025',
    ]);
  });

  it.each([
    [true, ['Nota manual']],
    [false, ['Nota manual', 'Leche']],
  ])('with "Respetar filtro vista" %s keeps %j of the day', (respectFilter, titles) => {
    const kept = includedEntries(ENTRIES, {
      include: true,
      respectFilter,
      hidden: new Set(['milk']),
      from: '2025-03-05',
      to: '2025-03-05',
    });
    expect(kept.map((e) => e.title)).toEqual(titles);
  });
});

describe('ActivitiesReportDialog', () => {
  beforeEach(() => {
    localStorage.clear();
    exports.xlsx.length = 0;
    exports.csv.length = 0;
  });

  const openDialog = (from = '', to = '') =>
    render(
      <ReportContexts>
        <ActivitiesReportDialog
          activities={DAYS}
          entries={ENTRIES}
          hidden={new Set(['milk'])}
          initialFrom={from}
          initialTo={to}
          onClose={() => {}}
        />
      </ReportContexts>,
    );

  const exportXlsx = async () => {
    fireEvent.click(screen.getByRole('button', { name: /^Excel$/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Descargar Excel' }));
    await waitFor(() => expect(exports.xlsx).toHaveLength(1));
    return exports.xlsx[0] as XlsxRequest;
  };

  it('reports one day with three sheets and the printed entries', async () => {
    openDialog('2025-03-05', '2025-03-05');
    expect(screen.getByRole('dialog', { name: 'INFORME DEL 05/03/2025' })).toBeTruthy();
    const section = screen.getByTestId('entries-section');
    expect(section.textContent).toContain('Notas, Eventos y To-dos (1)');
    // Printed below the work days' table.
    const table = document.querySelector('[data-report-page] table')!;
    expect(table.compareDocumentPosition(section) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(screen.getByText('Notas/Eventos')).toBeTruthy();
    const request = await exportXlsx();
    expect(request).toMatchObject({ title: 'INFORME DE ACTIVIDADES', filenameBase: 'actividades' });
    expect(request.sheets.map((s) => [s.name, s.rows.length])).toEqual([
      ['Jornadas', 1],
      ['Tareas', 3],
      ['Notas y Eventos', 1],
    ]);
    expect(request.summaryRows.at(-1)).toEqual(['Notas y Eventos', 1]);
  });

  it('leaves entries out everywhere when "Incluir notas/eventos" is off', async () => {
    openDialog('2025-03-05', '2025-03-05');
    fireEvent.click(screen.getByRole('checkbox', { name: /Incluir notas\/eventos/ }));
    expect(screen.getByRole('checkbox', { name: 'Incluir notas/eventos (0)' })).toBeTruthy();
    expect(screen.queryByTestId('entries-section')).toBeNull();
    expect(screen.queryByText('Notas/Eventos')).toBeNull();
    const request = await exportXlsx();
    expect(request.sheets.map((s) => s.name)).not.toContain('Notas y Eventos');
  });

  it('lets hidden origins in when "Respetar filtro vista" is unchecked', () => {
    openDialog('2025-03-05', '2025-03-05');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Respetar filtro vista' }));
    expect(screen.getByTestId('entries-section').textContent).toContain('Notas, Eventos y To-dos (2)');
  });

  it('reports only the two selected rows and says so in the filter summary', async () => {
    localStorage.setItem(
      'report-preset:activities:owner-1',
      JSON.stringify({
        version: 1,
        columnConfig: [],
        selectedIds: ['a2', 'a4'],
        mode: 'selected',
        format: 'xlsx',
      }),
    );
    openDialog();
    expect(screen.getByTestId('report-count').textContent).toBe('2 de 5 filtradas · 5 totales');
    fireEvent.click(screen.getByRole('button', { name: 'Descargar Excel' }));
    await waitFor(() => expect(exports.xlsx).toHaveLength(1));
    const request = exports.xlsx[0] as XlsxRequest;
    expect(request.filtersSummary).toMatch(/, Modo=Selección \(2\)$/);
    // In date order, newest first, as the table shows them.
    expect(request.sheets[0].rows.map((r) => r.Titulo)).toEqual(['Jornada a4', 'Jornada a2']);
  });
});
