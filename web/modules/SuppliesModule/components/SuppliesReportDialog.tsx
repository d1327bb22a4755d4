import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { REPORT_INPUT_CLASS } from '@/reports/dialog/exportFormats';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { buildFiltersSummary } from '@/reports/export/exportRecords';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { todayDisplayDate } from '@/reports/template/reportDates';
import type { ReportColumn, ReportFormat } from '@/reports/reportTypes';
import {
  ALL,
  SUPPLY_ADVANCED_KEYS,
  SUPPLY_HIDDEN_KEYS,
  SUPPLY_REPORT_COLUMNS,
  filterSupplyReportRows,
  shelfFilterLabel,
  stockFilterLabel,
  supplyCsvRequest,
  supplyModeLabel,
  supplyReportStats,
  supplyXlsxRequest,
  type SupplyReportFilters,
  type SupplyReportRow,
} from '../services/supplyReport';
import type { Supply, SupplyShelf } from '../services/supplyTypes';

const PILL: Record<string, [string, string]> = { OK: ['#D1FAE5', '#065F46'], BAJO: ['#FEE2E2', '#991B1B'] };

const COLUMNS: ReportColumn<SupplyReportRow>[] = SUPPLY_REPORT_COLUMNS.map((column) =>
  column.key === '_stock_status'
    ? {
        ...column,
        render: (value) => {
          const [background, color] = PILL[String(value)] ?? PILL.BAJO;
          return (
            <span
              style={{ background, color, borderRadius: 4, padding: '2px 6px', fontWeight: 600, fontSize: 9 }}
            >
              {String(value)}
            </span>
          );
        },
      }
    : column,
);

const rowId = (row: SupplyReportRow) => row.id;

interface Props {
  items: Supply[];
  shelves: SupplyShelf[];
  onClose: () => void;
}

/** "INFORME DE INSUMOS / BODEGA": the loaded items, filtered, as PDF, Excel, CSV or JPG. */
export function SuppliesReportDialog({ items, shelves, onClose }: Props) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [filters, setFilters] = useState<SupplyReportFilters>({ shelf: ALL, stock: ALL, search: '' });
  const builder = useReportBuilder({
    moduleId: 'supplies',
    scopeKey: user?.id ?? '',
    allColumns: COLUMNS,
    defaultHiddenKeys: SUPPLY_HIDDEN_KEYS,
    getRowId: rowId,
  });
  const sortedShelves = useMemo(() => [...shelves].sort((a, b) => a.label.localeCompare(b.label)), [shelves]);
  const filtered = useMemo(() => filterSupplyReportRows(items, shelves, filters), [items, shelves, filters]);
  const rows = builder.resolveRows(filtered);
  const farmName = getDisplayName();
  const shelfLabel = shelfFilterLabel(filters.shelf, shelves);
  const filtersSummary = buildFiltersSummary([
    { label: 'Estante', value: shelfLabel },
    { label: 'Stock', value: stockFilterLabel(filters.stock) },
    { label: 'Busqueda', value: filters.search },
    { label: 'Modo', value: supplyModeLabel(builder.mode, builder.selectedIds.size) },
  ]);

  return (
    <ExportReportModal
      title="INFORME DE INSUMOS / BODEGA"
      subtitle={`${rows.length} insumos • ${todayDisplayDate()}`}
      filenameBase="insumos"
      stats={supplyReportStats(rows)}
      columns={builder.columns}
      rows={rows}
      footerLabel="Informe de Insumos"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format as ReportFormat}
      templatePreset="supplies"
      metaFields={[
        { label: 'Fundo', value: farmName },
        { label: 'Estante', value: shelfLabel },
        { label: 'Stock', value: stockFilterLabel(filters.stock) },
        { label: 'Busqueda', value: filters.search || 'General' },
      ]}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(supplyXlsxRequest({ rows, columns: builder.columns, farmName, filtersSummary }))
      }
      onExportCsv={() => exportReportCsv(supplyCsvRequest(rows, builder.columns))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            <input
              aria-label="Buscar"
              placeholder="Buscar..."
              className={REPORT_INPUT_CLASS}
              value={filters.search}
              onChange={(e) => setFilters((f) => ({ ...f, search: e.target.value }))}
            />
            <select
              aria-label="Estante"
              className={REPORT_INPUT_CLASS}
              value={filters.shelf}
              onChange={(e) => setFilters((f) => ({ ...f, shelf: e.target.value }))}
            >
              <option value={ALL}>Estante: Todos</option>
              {sortedShelves.map((s) => (
                <option key={s.id} value={s.id}>
                  {s.label}
                </option>
              ))}
            </select>
            <select
              aria-label="Stock"
              className={REPORT_INPUT_CLASS}
              value={filters.stock}
              onChange={(e) =>
                setFilters((f) => ({ ...f, stock: e.target.value as SupplyReportFilters['stock'] }))
              }
            >
              <option value={ALL}>Stock: Todos</option>
              <option value="ok">Normal</option>
              <option value="low">Bajo</option>
            </select>
          </div>
          <p className="text-xs text-content-muted">
            {rows.length} de {filtered.length} filtradas · {items.length} totales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId="supplies"
            allColumns={COLUMNS}
            advancedKeys={SUPPLY_ADVANCED_KEYS}
            rows={filtered}
            getRowId={rowId}
            getSearchText={(r) => `${r.name} ${r._shelf} ${r.description ?? ''}`}
            pageSize={15}
          />
        </div>
      }
    />
  );
}
