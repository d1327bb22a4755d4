import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { REPORT_INPUT_CLASS } from '@/reports/dialog/exportFormats';
import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { todayDisplayDate } from '@/reports/template/reportDates';
import type { MilkRangeRecord } from '../services/milkTypes';
import {
  ALL_HISTORY_FILTERS,
  filterHistory,
  HISTORY_ADVANCED_KEYS,
  HISTORY_CALF_CHOICES,
  HISTORY_COLUMNS,
  HISTORY_FILE_BASE,
  HISTORY_HIDDEN_KEYS,
  historyCsvRequest,
  historyFiltersSummary,
  historyLotChoices,
  historyMeta,
  historyRowId,
  historyStats,
  historyXlsxRequest,
  type HistoryFilters,
} from './historyReport';

/** "INFORME DE HISTÓRICO LECHERO": the history tab's weighings as they are. */
export function MilkHistoryReport({
  records,
  dateFrom,
  dateTo,
  onClose,
}: {
  records: MilkRangeRecord[];
  dateFrom: string;
  dateTo: string;
  onClose: () => void;
}) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [filters, setFilters] = useState<HistoryFilters>(ALL_HISTORY_FILTERS);
  const builder = useReportBuilder({
    moduleId: 'milk-history',
    scopeKey: user?.id ?? '',
    allColumns: HISTORY_COLUMNS,
    defaultHiddenKeys: HISTORY_HIDDEN_KEYS,
    getRowId: historyRowId,
  });
  const lots = useMemo(() => historyLotChoices(records), [records]);
  const filtered = useMemo(() => filterHistory(records, filters), [records, filters]);
  const rows = builder.resolveRows(filtered);
  const farmName = getDisplayName();

  return (
    <ExportReportModal
      title="INFORME DE HISTÓRICO LECHERO"
      subtitle={`${rows.length} pesajes · ${todayDisplayDate()}`}
      filenameBase={HISTORY_FILE_BASE}
      stats={historyStats(rows)}
      columns={builder.columns}
      rows={rows}
      footerLabel="Histórico de Pesaje Lechero — Litros AM/PM y total diario"
      orientation="landscape"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="milk-control"
      metaFields={historyMeta(farmName, dateFrom, dateTo, filters)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          historyXlsxRequest({
            rows,
            columns: builder.columns,
            farmName,
            filtersSummary: historyFiltersSummary(dateFrom, dateTo, filters),
          }),
        )
      }
      onExportCsv={() => exportReportCsv(historyCsvRequest(rows, builder.columns))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            <select
              aria-label="Lote"
              className={REPORT_INPUT_CLASS}
              value={filters.lote}
              onChange={(e) => setFilters((f) => ({ ...f, lote: e.target.value }))}
            >
              <option value="all">Lote: Todos</option>
              {lots.map((l) => (
                <option key={l} value={l}>
                  {l}
                </option>
              ))}
            </select>
            <select
              aria-label="Becerro"
              className={REPORT_INPUT_CLASS}
              value={filters.calfSize}
              onChange={(e) => setFilters((f) => ({ ...f, calfSize: e.target.value }))}
            >
              {HISTORY_CALF_CHOICES.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </div>
          <p className="text-xs text-content-muted">
            {rows.length} de {filtered.length} · {records.length} totales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId="milk-history"
            allColumns={HISTORY_COLUMNS}
            advancedKeys={HISTORY_ADVANCED_KEYS}
            rows={filtered}
            getRowId={historyRowId}
            getSearchText={(r) =>
              `${r.animal_code ?? ''} ${r.animal_name ?? ''} ${r.animal_lote ?? ''} ${r.date}`
            }
            pageSize={15}
          />
        </div>
      }
    />
  );
}
