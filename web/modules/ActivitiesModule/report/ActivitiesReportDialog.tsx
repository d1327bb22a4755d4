// The activities report: work days of a period (or one day) with the shown month's entries.
import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import {
  buildFiltersSummary,
  exportReportCsv,
  exportReportXlsx,
  ExportReportModal,
  REPORT_INPUT_CLASS,
  ReportBuilderControls,
  rowsToHeaderRecords,
  todayDisplayDate,
  useReportBuilder,
  type ReportFormat,
} from '@/reports';
import type { Activity, CalendarEntry, EntryOrigin } from '../services/calendarTypes';
import { ACTIVITY_ADVANCED_KEYS, ACTIVITY_REPORT_COLUMNS } from './activityReportColumns';
import {
  ACTIVITY_STATUS_LABELS,
  activityRowId,
  ENTRY_SHEET_WIDTHS,
  entrySheetRows,
  filterActivities,
  includedEntries,
  periodText,
  reportHead,
  reportTotals,
  TASK_SHEET_WIDTHS,
  taskSheetRows,
  type ActivityReportRow,
  type StatusFilter,
} from './activityReportRows';
import { EntriesReportSection } from './EntriesReportSection';

export interface ActivitiesReportDialogProps {
  activities: Activity[];
  entries?: CalendarEntry[];
  hidden: ReadonlySet<EntryOrigin>;
  initialFrom?: string;
  initialTo?: string;
  onClose: () => void;
}

const NO_ENTRIES: CalendarEntry[] = [];

export function ActivitiesReportDialog({
  activities,
  entries = NO_ENTRIES,
  hidden,
  initialFrom = '',
  initialTo = '',
  onClose,
}: ActivitiesReportDialogProps) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [status, setStatus] = useState<StatusFilter>('all');
  const [from, setFrom] = useState(initialFrom);
  const [to, setTo] = useState(initialTo);
  const [includeEntries, setIncludeEntries] = useState(true);
  const [respectFilter, setRespectFilter] = useState(true);
  const builder = useReportBuilder<ActivityReportRow>({
    moduleId: 'activities',
    scopeKey: user?.id ?? '',
    allColumns: ACTIVITY_REPORT_COLUMNS,
    defaultHiddenKeys: ['notes', ...ACTIVITY_ADVANCED_KEYS],
    getRowId: activityRowId,
  });

  const filtered = useMemo(
    () => filterActivities(activities, { status, from, to }),
    [activities, status, from, to],
  );
  const rows = builder.resolveRows(filtered);
  const shownEntries = useMemo(
    () => includedEntries(entries, { include: includeEntries, respectFilter, hidden, from, to }),
    [entries, includeEntries, respectFilter, hidden, from, to],
  );
  const head = reportHead(from, to, rows.length, shownEntries.length, todayDisplayDate());
  const totals = reportTotals(rows);
  const farmName = getDisplayName();
  const statusText = status === 'all' ? 'Todos' : ACTIVITY_STATUS_LABELS[status];

  const stats = [
    { label: 'Total Jornadas', value: totals.workDays },
    { label: 'Tareas Completadas', value: totals.completed },
    { label: 'Tareas Pendientes', value: totals.pending },
    { label: 'En Progreso', value: totals.inProgress },
    ...(shownEntries.length > 0 ? [{ label: 'Notas/Eventos', value: shownEntries.length }] : []),
  ];
  const metaFields = [
    { label: 'Fundo / Finca', value: farmName },
    { label: 'Periodo', value: periodText(from, to) },
    { label: 'Estado', value: statusText },
    { label: 'Generado', value: todayDisplayDate() },
  ];
  const filtersSummary = buildFiltersSummary([
    { label: 'Estado', value: statusText },
    { label: 'Desde', value: from || '—' },
    { label: 'Hasta', value: to || '—' },
    {
      label: 'Modo',
      value: builder.mode === 'selected' ? `Selección (${builder.selectedIds.size})` : 'Todas filtradas',
    },
  ]);

  const exportExcel = () =>
    exportReportXlsx({
      title: 'INFORME DE ACTIVIDADES',
      farmName,
      filtersSummary,
      summaryColWidths: [24, 16],
      summaryRows: [
        ['RESUMEN'],
        ['Total Jornadas', totals.workDays],
        ['Tareas Completadas', totals.completed],
        ['Tareas Pendientes', totals.pending],
        ['En Progreso', totals.inProgress],
        ...(shownEntries.length > 0 ? [['Notas y Eventos', shownEntries.length]] : []),
      ],
      sheets: [
        { name: 'Jornadas', rows: rowsToHeaderRecords(rows, builder.columns) },
        { name: 'Tareas', rows: taskSheetRows(rows), colWidths: TASK_SHEET_WIDTHS },
        ...(shownEntries.length > 0
          ? [{ name: 'Notas y Eventos', rows: entrySheetRows(shownEntries), colWidths: ENTRY_SHEET_WIDTHS }]
          : []),
      ],
      filenameBase: head.dataBase,
    });
  const exportCsv = () =>
    exportReportCsv({
      headers: builder.columns.map((c) => c.header),
      rows: rowsToHeaderRecords(rows, builder.columns),
      filenameBase: head.dataBase,
    });

  const filterSection = (
    <>
      <span className="self-center text-xs font-semibold text-content-dim">Filtros:</span>
      <select
        aria-label="Estado"
        className={REPORT_INPUT_CLASS}
        value={status}
        onChange={(e) => setStatus(e.target.value as StatusFilter)}
      >
        <option value="all">Estado: Todos</option>
        <option value="pending">Pendiente</option>
        <option value="in_progress">En Progreso</option>
        <option value="completed">Completada</option>
      </select>
      <label className="flex items-center gap-1 text-xs text-content-dim">
        Desde
        <input
          type="date"
          className={REPORT_INPUT_CLASS}
          value={from}
          onChange={(e) => setFrom(e.target.value)}
        />
      </label>
      <label className="flex items-center gap-1 text-xs text-content-dim">
        Hasta
        <input
          type="date"
          className={REPORT_INPUT_CLASS}
          value={to}
          onChange={(e) => setTo(e.target.value)}
        />
      </label>
      <span className="self-center text-xs text-content-dim" data-testid="report-count">
        {rows.length} de {filtered.length} filtradas · {activities.length} totales
      </span>
      {entries.length > 0 && (
        <label className="flex items-center gap-1 text-xs text-content">
          <input
            type="checkbox"
            checked={includeEntries}
            onChange={(e) => setIncludeEntries(e.target.checked)}
          />
          Incluir notas/eventos ({shownEntries.length})
        </label>
      )}
      {entries.length > 0 && hidden.size > 0 && (
        <label className="flex items-center gap-1 text-xs text-content">
          <input
            type="checkbox"
            checked={respectFilter}
            onChange={(e) => setRespectFilter(e.target.checked)}
          />
          Respetar filtro vista
        </label>
      )}
      <ReportBuilderControls
        builder={builder}
        moduleId="activities"
        allColumns={ACTIVITY_REPORT_COLUMNS}
        advancedKeys={ACTIVITY_ADVANCED_KEYS}
        rows={filtered}
        getRowId={activityRowId}
        getSearchText={(r) => [r.date, r.title, r.notes ?? ''].join(' ')}
        pageSize={15}
      />
    </>
  );

  return (
    <ExportReportModal
      title={head.title}
      subtitle={head.subtitle}
      filenameBase={head.pdfBase}
      stats={stats}
      columns={builder.columns}
      rows={rows}
      trailingSections={shownEntries.length > 0 ? <EntriesReportSection entries={shownEntries} /> : undefined}
      footerLabel="Informe de Actividades"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format as ReportFormat}
      filterSection={filterSection}
      metaFields={metaFields}
      templatePreset="activities-journal"
      onExportExcel={exportExcel}
      onExportCsv={exportCsv}
      onClose={onClose}
    />
  );
}
