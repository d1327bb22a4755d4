import { useId, useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { filterSelects } from '@/reports/dialog/ReportFilterSelect';
import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { reproductionReportJoins, useReportJoins } from '@/reports/joins/screenJoins';
import type { ReportColumn } from '@/reports/reportTypes';
import { todayDisplayDate } from '@/reports/template/reportDates';
import { Modal } from '@/ui/dialogs';
import type { ReproductionDashboardItem } from '../services/reproductionTypes';
import {
  ALL_REPRODUCTION_FILTERS,
  REPRODUCTION_ADVANCED_KEYS,
  REPRODUCTION_HIDDEN_KEYS,
  REPRODUCTION_JOIN_ORDER,
  REPRODUCTION_REPORT_COLUMNS,
  REPRODUCTION_REPORT_MODULE_ID,
  cycleStatusLabel,
  cycleStatusPill,
  filterReproductionReport,
  pregnancyLabel,
  presentValues,
  reproductionCounts,
  reproductionCsvRequest,
  reproductionFiltersSummary,
  reproductionMetaFields,
  reproductionRowId,
  reproductionSearchText,
  reproductionStats,
  reproductionXlsxRequest,
  type ReproductionReportFilters,
  type ReproductionReportRow,
} from './reproductionReport';

// The printed page draws the cycle status as a pill in its colours.
const BASE_COLUMNS: ReportColumn<ReproductionReportRow>[] = REPRODUCTION_REPORT_COLUMNS.map((column) =>
  column.key === 'cycle_status'
    ? {
        ...column,
        render: (value) => {
          const [label, background, color] = cycleStatusPill(value);
          return (
            <span
              style={{
                background,
                color,
                borderRadius: 999,
                padding: '2px 8px',
                fontWeight: 600,
                fontSize: 9,
              }}
            >
              {label}
            </span>
          );
        },
      }
    : column,
);

interface Props {
  items: ReproductionDashboardItem[];
  onClose: () => void;
}

/** "INFORME REPRODUCTIVO": the screen's cycles as PDF, Excel, CSV or JPG. */
export function ReproductionReportDialog({ items, onClose }: Props) {
  if (items.length === 0) return <NothingToExport onClose={onClose} />;
  return <ReportWithItems items={items} onClose={onClose} />;
}

function NothingToExport({ onClose }: { onClose: () => void }) {
  const titleId = useId();
  return (
    <Modal isOpen onClose={onClose} labelledBy={titleId}>
      <div className="rounded-xl border border-edge bg-surface-card p-5 text-content">
        <h2 id={titleId} className="text-lg font-semibold">
          Sin ciclos para exportar
        </h2>
        <p className="mt-2 text-sm text-content-muted">
          No hay registros reproductivos en esta hacienda. Recarga el modulo o registra al menos un parto para
          abrir un ciclo antes de exportar.
        </p>
        <div className="mt-4 flex justify-end">
          <button
            type="button"
            className="rounded-lg bg-accent px-3 py-1.5 text-sm text-white"
            onClick={onClose}
          >
            Entendido
          </button>
        </div>
      </div>
    </Modal>
  );
}

function ReportWithItems({ items, onClose }: Props) {
  const { user } = useAuth();
  const { getDisplayName, activeHaciendaId } = useHacienda();
  const [filters, setFilters] = useState<ReproductionReportFilters>(ALL_REPRODUCTION_FILTERS);
  const offers = useMemo(() => {
    const byKey = new Map(
      reproductionReportJoins<ReproductionReportRow>(activeHaciendaId).map((o) => [o.key, o]),
    );
    return REPRODUCTION_JOIN_ORDER.map((key) => byKey.get(key)!);
  }, [activeHaciendaId]);
  const filtered = useMemo(() => filterReproductionReport(items, filters), [items, filters]);
  const joins = useReportJoins(filtered, offers);
  const allColumns = useMemo(() => [...BASE_COLUMNS, ...joins.columns], [joins.columns]);
  const builder = useReportBuilder({
    moduleId: REPRODUCTION_REPORT_MODULE_ID,
    scopeKey: user?.id ?? '',
    allColumns,
    defaultHiddenKeys: REPRODUCTION_HIDDEN_KEYS,
    getRowId: reproductionRowId,
  });
  const rows = builder.resolveRows(filtered);
  const farmName = getDisplayName();
  const cycles = useMemo(() => presentValues(items, 'cycle_status'), [items]);
  const pregnancies = useMemo(() => presentValues(items, 'pregnancy_status'), [items]);

  const select = filterSelects(filters, setFilters);

  return (
    <ExportReportModal
      title="INFORME REPRODUCTIVO"
      subtitle={`${rows.length} ciclos • ${todayDisplayDate()}`}
      filenameBase="reproduccion"
      footerLabel="Informe Reproductivo"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="reproduction"
      stats={reproductionStats(reproductionCounts(rows))}
      columns={builder.columns}
      rows={rows}
      metaFields={reproductionMetaFields(farmName, filters)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          reproductionXlsxRequest(
            rows,
            builder.columns,
            farmName,
            reproductionFiltersSummary(filters, builder.mode, builder.selectedIds.size),
          ),
        )
      }
      onExportCsv={() => exportReportCsv(reproductionCsvRequest(rows, builder.columns))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            {select('Especie', 'species', [
              ['all', 'Especie: Todas'],
              ['vacuno', 'Vacuno'],
              ['bufalo', 'Bufalo'],
            ])}
            {select('Estado', 'cycle', [
              ['all', 'Estado: Todos'],
              ...cycles.map((s): [string, string] => [s, cycleStatusLabel(s)]),
            ])}
            {select('Prenez', 'pregnancy', [
              ['all', 'Prenez: Todas'],
              ...pregnancies.map((s): [string, string] => [s, pregnancyLabel(s)]),
            ])}
          </div>
          <p className="text-xs text-content-muted" data-testid="reproduction-report-count">
            {rows.length} de {filtered.length} filtradas · {items.length} totales
          </p>
          {joins.toggles}
          <ReportBuilderControls
            builder={builder}
            moduleId={REPRODUCTION_REPORT_MODULE_ID}
            allColumns={allColumns}
            advancedKeys={REPRODUCTION_ADVANCED_KEYS}
            rows={filtered}
            getRowId={reproductionRowId}
            getSearchText={reproductionSearchText}
            pageSize={15}
          />
        </div>
      }
    />
  );
}
