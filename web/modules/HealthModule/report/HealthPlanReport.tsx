import { useMemo, useState } from 'react';
import { TREATMENT_TYPES } from '@/core/health/healthCatalogues';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { useLotes } from '@/core/lotes/useLotes';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { REPORT_INPUT_CLASS } from '@/reports/dialog/exportFormats';
import type { ReportColumn } from '@/reports/reportTypes';
import { todayDisplayDate } from '@/reports/template/reportDates';
import { mergeLotNames } from '../services/planRules';
import type { PlanTreatment } from '../services/planTypes';
import { exportPlanWorkbook } from './exportPlanWorkbook';
import {
  ALL_PLAN_REPORT_FILTERS,
  PLAN_REPORT_COLUMNS,
  PLAN_REPORT_STATUS_OPTIONS,
  PLAN_STATUS_TAG,
  filterPlanReport,
  planHeaderFields,
  planReportFigures,
  planReportStats,
  type PlanReportFilters,
  type PlanReportRow,
} from './planReport';

// The printed page draws the status as a coloured tag.
const COLUMNS: ReportColumn<PlanReportRow>[] = PLAN_REPORT_COLUMNS.map((column) =>
  column.key === '_status'
    ? {
        ...column,
        render: (value) => {
          const label = String(value) as PlanReportRow['_status'];
          const [background, color] = PLAN_STATUS_TAG[label];
          return (
            <span
              style={{ background, color, borderRadius: 4, padding: '2px 6px', fontWeight: 600, fontSize: 9 }}
            >
              {label}
            </span>
          );
        },
      }
    : column,
);

interface Props {
  /** The plan tab's sorted list; the report's filters are its own. */
  allTreatments: PlanTreatment[];
  onClose: () => void;
}

/** "INFORME DEL PLAN SANITARIO": the plan entries as PDF, Excel or JPG. */
export function HealthPlanReport({ allTreatments, onClose }: Props) {
  const { getDisplayName } = useHacienda();
  const { lotes } = useLotes();
  const [filters, setFilters] = useState<PlanReportFilters>(ALL_PLAN_REPORT_FILTERS);
  const loteNames = useMemo(
    () =>
      mergeLotNames(
        lotes.map((l) => l.nombre),
        allTreatments.map((t) => t.lote),
      ),
    [lotes, allTreatments],
  );
  const rows = useMemo(() => filterPlanReport(allTreatments, filters), [allTreatments, filters]);
  const figures = useMemo(() => planReportFigures(rows), [rows]);
  const farmName = getDisplayName();
  const set = (change: Partial<PlanReportFilters>) => setFilters((f) => ({ ...f, ...change }));

  return (
    <ExportReportModal
      title="INFORME DEL PLAN SANITARIO"
      subtitle={`${rows.length} tratamientos • ${todayDisplayDate()}`}
      filenameBase="plan_sanitario"
      footerLabel="Informe del Plan Sanitario"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'jpg']}
      templatePreset="health-register"
      stats={planReportStats(figures)}
      columns={COLUMNS}
      rows={rows}
      metaFields={planHeaderFields(farmName, filters)}
      onClose={onClose}
      onExportExcel={() => exportPlanWorkbook({ rows, figures, farmName, filters })}
      filterSection={
        <div className="flex flex-wrap items-center gap-2 text-xs">
          <span className="text-content-muted">Filtros:</span>
          <select
            aria-label="Estado"
            className={REPORT_INPUT_CLASS}
            value={filters.status}
            onChange={(e) => set({ status: e.target.value as PlanReportFilters['status'] })}
          >
            {PLAN_REPORT_STATUS_OPTIONS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
          <select
            aria-label="Lote"
            className={REPORT_INPUT_CLASS}
            value={filters.lote}
            onChange={(e) => set({ lote: e.target.value })}
          >
            <option value="all">Lote: Todos</option>
            {loteNames.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
          </select>
          <select
            aria-label="Tipo"
            className={REPORT_INPUT_CLASS}
            value={filters.tipo}
            onChange={(e) => set({ tipo: e.target.value })}
          >
            <option value="all">Tipo: Todos</option>
            {TREATMENT_TYPES.map((t) => (
              <option key={t} value={t}>
                {t}
              </option>
            ))}
          </select>
          <label className="flex items-center gap-1">
            Desde
            <input
              type="date"
              className={REPORT_INPUT_CLASS}
              value={filters.from}
              onChange={(e) => set({ from: e.target.value })}
            />
          </label>
          <label className="flex items-center gap-1">
            Hasta
            <input
              type="date"
              className={REPORT_INPUT_CLASS}
              value={filters.to}
              onChange={(e) => set({ to: e.target.value })}
            />
          </label>
          <span className="text-content-muted" data-testid="plan-report-count">
            {rows.length} de {allTreatments.length}
          </span>
        </div>
      }
    />
  );
}
