import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { filterSelects } from '@/reports/dialog/ReportFilterSelect';
import { columnsCsvRequest, exportReportCsv } from '@/reports/export/exportReportCsv';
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
  historyFiltersSummary,
  historyLotChoices,
  historyMeta,
  historyRowId,
  historyStats,
  historyXlsxRequest,
  type HistoryFilters,
} from './historyReport';
import { lotChoices } from './milkReportText';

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
  const lotOptions = useMemo(() => lotChoices(historyLotChoices(records)), [records]);
  const select = filterSelects(filters, setFilters);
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
      onExportCsv={() => exportReportCsv(columnsCsvRequest(rows, builder.columns, HISTORY_FILE_BASE))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            {select('Lote', 'lote', lotOptions)}
            {select('Becerro', 'calfSize', HISTORY_CALF_CHOICES)}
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
