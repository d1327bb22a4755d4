import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { filterSelects } from '@/reports/dialog/ReportFilterSelect';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { GroupBySelector } from '@/reports/list/GroupBySelector';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { buildFiltersSummary } from '@/reports/export/exportRecords';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { todayDisplayDate } from '@/reports/template/reportDates';
import type { ReportColumn, ReportFormat } from '@/reports/reportTypes';
import {
  ALL,
  DOCUMENT_ADVANCED_KEYS,
  DOCUMENT_HIDDEN_KEYS,
  DOCUMENT_REPORT_COLUMNS,
  REPORT_STATUS_LOOK,
  documentCsvRequest,
  documentReportRows,
  documentReportStats,
  documentXlsxRequest,
  type DocumentReportFilters,
  type DocumentReportRow,
  type DocumentReportStatus,
} from '../services/documentReport';
import type { DocumentRecord, DocumentShelf } from '../services/documentTypes';

const COLUMNS: ReportColumn<DocumentReportRow>[] = DOCUMENT_REPORT_COLUMNS.map((column) =>
  column.key === '_status'
    ? {
        ...column,
        render: (value) => {
          const look = REPORT_STATUS_LOOK[value as DocumentReportStatus];
          const { background, color } = look ?? REPORT_STATUS_LOOK.sin_vencimiento;
          return (
            <span
              style={{ background, color, borderRadius: 4, padding: '2px 6px', fontWeight: 600, fontSize: 9 }}
            >
              {look?.label ?? '—'}
            </span>
          );
        },
      }
    : column,
);

const rowId = (row: DocumentReportRow) => row.id;

interface Props {
  documents: DocumentRecord[];
  shelves: DocumentShelf[];
  onClose: () => void;
}

/** "INFORME DE DOCUMENTOS": the archive with days remaining and status, grouped and totalled. */
export function DocumentsReportDialog({ documents, shelves, onClose }: Props) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [now] = useState(() => new Date());
  const [filters, setFilters] = useState<DocumentReportFilters>({ shelf: ALL, status: ALL, type: ALL });
  const [groupByKey, setGroupByKey] = useState<string | null>(null);
  const [includeTotals, setIncludeTotals] = useState(true);
  const builder = useReportBuilder({
    moduleId: 'documents',
    scopeKey: user?.id ?? '',
    allColumns: COLUMNS,
    defaultHiddenKeys: DOCUMENT_HIDDEN_KEYS,
    getRowId: rowId,
  });
  const types = useMemo(() => [...new Set(documents.map((d) => d.type).filter(Boolean))], [documents]);
  const sortedShelves = useMemo(() => [...shelves].sort((a, b) => a.label.localeCompare(b.label)), [shelves]);
  const filtered = useMemo(
    () => documentReportRows(documents, shelves, filters, now),
    [documents, shelves, filters, now],
  );
  const rows = builder.resolveRows(filtered);
  const farmName = getDisplayName();
  const shelfLabel =
    filters.shelf === ALL ? 'Todos' : (shelves.find((s) => s.id === filters.shelf)?.label ?? filters.shelf);
  const statusLabel =
    filters.status === ALL
      ? 'Todos'
      : (REPORT_STATUS_LOOK[filters.status as DocumentReportStatus]?.label ?? filters.status);
  const typeLabel = filters.type === ALL ? 'Todos' : filters.type;
  const filtersSummary = buildFiltersSummary([
    { label: 'Estante', value: shelfLabel },
    { label: 'Estado', value: filters.status === ALL ? 'Todos' : filters.status },
    { label: 'Tipo', value: typeLabel },
  ]);
  const groupable = builder.columns.filter((c) => c.groupable);
  const exportOptions = { rows, columns: builder.columns, groupByKey, includeTotals };
  const select = filterSelects(filters, setFilters);

  return (
    <ExportReportModal
      title="INFORME DE DOCUMENTOS"
      subtitle={`${rows.length} documentos • ${todayDisplayDate()}`}
      filenameBase="documentos"
      stats={documentReportStats(rows)}
      columns={builder.columns}
      rows={rows}
      footerLabel="Informe de Documentos"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format as ReportFormat}
      templatePreset="default"
      groupByKey={groupByKey}
      includeTotals={includeTotals}
      checkboxOptions={[
        { label: 'Incluir fila de totales', checked: includeTotals, onChange: setIncludeTotals },
      ]}
      aggregationControls={
        <GroupBySelector columns={groupable} value={groupByKey} onChange={setGroupByKey} />
      }
      metaFields={[
        { label: 'Fundo', value: farmName },
        { label: 'Estante', value: shelfLabel },
        { label: 'Estado', value: statusLabel },
        { label: 'Tipo', value: typeLabel },
      ]}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(documentXlsxRequest({ ...exportOptions, farmName, filtersSummary }))
      }
      onExportCsv={() => exportReportCsv(documentCsvRequest(exportOptions))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            {select('Estante', 'shelf', [
              [ALL, 'Estante: Todos'],
              ...sortedShelves.map((s): [string, string] => [s.id ?? '', s.label]),
            ])}
            {select('Estado', 'status', [
              [ALL, 'Estado: Todos'],
              ['vigente', 'Vigentes'],
              ['por_vencer', 'Por vencer'],
              ['vencido', 'Vencidos'],
              ['sin_vencimiento', 'Sin vencimiento'],
            ])}
            {select('Tipo', 'type', [[ALL, 'Tipo: Todos'], ...types.map((t): [string, string] => [t, t])])}
          </div>
          <p className="text-xs text-content-muted">
            {rows.length} de {filtered.length} filtradas · {documents.length} totales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId="documents"
            allColumns={COLUMNS}
            advancedKeys={DOCUMENT_ADVANCED_KEYS}
            rows={filtered}
            getRowId={rowId}
            getSearchText={(r) => `${r.title} ${r.type} ${r._shelf_label} ${r.description ?? ''}`}
            pageSize={20}
          />
        </div>
      }
    />
  );
}
