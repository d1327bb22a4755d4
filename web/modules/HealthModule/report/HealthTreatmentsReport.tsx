import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { filterSelects } from '@/reports/dialog/ReportFilterSelect';
import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { GroupBySelector } from '@/reports/list/GroupBySelector';
import type { ReportColumn } from '@/reports/reportTypes';
import { todayDisplayDate } from '@/reports/template/reportDates';
import type { ActiveTreatment } from '../services/activeTreatmentTypes';
import {
  ALL_HEALTH_FILTERS,
  HEALTH_REPORT_ADVANCED_KEYS,
  HEALTH_REPORT_COLUMNS,
  HEALTH_REPORT_HIDDEN_KEYS,
  HEALTH_REPORT_MODULE_ID,
  filterHealthTreatments,
  healthCsvRequest,
  healthFigures,
  healthHeaderFields,
  healthReportLots,
  healthReportRowId,
  healthReportSearchText,
  healthStats,
  healthXlsxRequest,
  toHealthReportRows,
  type HealthReportFilters,
  type HealthReportRow,
} from './treatmentsReport';

const STATE_TAGS: Record<string, [string, string, string]> = {
  activo: ['Activo', '#D1FAE5', '#065F46'],
  completado: ['Compl.', '#DBEAFE', '#1E40AF'],
};
const SUSPENDED_TAG: [string, string, string] = ['Susp.', '#FEE2E2', '#991B1B'];

// The printed page shows the state as a short tag; the files keep the long words.
const COLUMNS: ReportColumn<HealthReportRow>[] = HEALTH_REPORT_COLUMNS.map((column) =>
  column.key === 'estado'
    ? {
        ...column,
        render: (value) => {
          const [label, background, color] = STATE_TAGS[String(value)] ?? SUSPENDED_TAG;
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
  /** Every clinical treatment the board loaded. */
  treatments: ActiveTreatment[];
  onClose: () => void;
}

/** "INFORME DE SANIDAD": the clinical treatments, with column and row choice, grouping and totals. */
export function HealthTreatmentsReport({ treatments, onClose }: Props) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [filters, setFilters] = useState<HealthReportFilters>(ALL_HEALTH_FILTERS);
  const [groupByKey, setGroupByKey] = useState<string | null>(null);
  const [includeTotals, setIncludeTotals] = useState(true);
  const builder = useReportBuilder({
    moduleId: HEALTH_REPORT_MODULE_ID,
    scopeKey: user?.id ?? '',
    allColumns: COLUMNS,
    defaultHiddenKeys: HEALTH_REPORT_HIDDEN_KEYS,
    getRowId: healthReportRowId,
  });
  const lots = useMemo(() => healthReportLots(treatments), [treatments]);
  const filtered = useMemo(
    () => toHealthReportRows(filterHealthTreatments(treatments, filters)),
    [treatments, filters],
  );
  const rows = builder.resolveRows(filtered);
  const farmName = getDisplayName();
  const exportInput = { rows, columns: builder.columns, groupByKey, includeTotals };

  const select = filterSelects(filters, setFilters);

  return (
    <ExportReportModal
      title="INFORME DE SANIDAD"
      subtitle={`${rows.length} tratamientos • ${todayDisplayDate()}`}
      filenameBase="sanidad_tratamientos"
      footerLabel="Informe de Sanidad"
      orientation="landscape"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="health-register"
      groupByKey={groupByKey}
      includeTotals={includeTotals}
      stats={healthStats(healthFigures(rows))}
      columns={builder.columns}
      rows={rows}
      metaFields={healthHeaderFields(farmName, filters)}
      onClose={onClose}
      onExportExcel={() => exportReportXlsx(healthXlsxRequest(exportInput, farmName, filters))}
      onExportCsv={() => exportReportCsv(healthCsvRequest(exportInput))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            {select('Estado', 'estado', [
              ['all', 'Estado: Todos'],
              ['activo', 'Activos'],
              ['completado', 'Completados'],
              ['suspendido', 'Suspendidos'],
            ])}
            {select('Tipo', 'tipo', [
              ['all', 'Tipo: Todos'],
              ['Vacuno', 'Vacuno'],
              ['Bufalo', 'Bufalo'],
            ])}
            {select('Lote', 'lote', [['all', 'Lote: Todos'], ...lots.map((l): [string, string] => [l, l])])}
          </div>
          <p className="text-xs text-content-muted" data-testid="health-report-count">
            {rows.length} de {filtered.length} filtradas · {treatments.length} totales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId={HEALTH_REPORT_MODULE_ID}
            allColumns={COLUMNS}
            advancedKeys={HEALTH_REPORT_ADVANCED_KEYS}
            rows={filtered}
            getRowId={healthReportRowId}
            getSearchText={healthReportSearchText}
            pageSize={20}
          />
        </div>
      }
      aggregationControls={
        <div className="flex flex-wrap items-center gap-3">
          <GroupBySelector columns={COLUMNS} value={groupByKey} onChange={setGroupByKey} />
          <label className="flex items-center gap-2 text-xs text-content">
            <input
              type="checkbox"
              checked={includeTotals}
              onChange={(e) => setIncludeTotals(e.target.checked)}
            />
            Incluir fila de totales
          </label>
        </div>
      }
    />
  );
}
