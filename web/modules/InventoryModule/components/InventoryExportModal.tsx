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
  INVENTORY_ADVANCED_COLUMN_KEYS,
  INVENTORY_HIDDEN_COLUMN_KEYS,
  INVENTORY_REPORT_COLUMNS,
  countReportRows,
  countStats,
  distinctInOrder,
  filterReportRows,
  inventoryCsvRequest,
  inventoryXlsxRequest,
  reportModeLabel,
  type InventoryReportFilters,
  type InventoryReportRow,
} from '../services/inventoryReport';
import type { BirthRecord } from '@/modules/GenealogyModule';
import type { InventoryMovementRecord } from '../services/inventoryTypes';

const BADGE: Record<string, [string, string]> = {
  Entrada: ['#D1FAE5', '#065F46'],
  Salida: ['#FEE2E2', '#991B1B'],
  Nacimiento: ['#DBEAFE', '#1E40AF'],
  Muerte: ['#FEE2E2', '#991B1B'],
};

// The printed page draws the action as a coloured badge.
const COLUMNS: ReportColumn<InventoryReportRow>[] = INVENTORY_REPORT_COLUMNS.map((column) =>
  column.key === 'action'
    ? {
        ...column,
        render: (value) => {
          const [background, color] = BADGE[String(value ?? '')] ?? ['#F3F4F6', '#6B7280'];
          return (
            <span
              style={{ background, color, borderRadius: 4, padding: '2px 6px', fontWeight: 600, fontSize: 9 }}
            >
              {String(value ?? '')}
            </span>
          );
        },
      }
    : column,
);

const rowId = (row: InventoryReportRow) => row.id;

interface Props {
  movements: InventoryMovementRecord[];
  births: BirthRecord[];
  onClose: () => void;
}

/** "INFORME DE INVENTARIO": the loaded movements, filtered, as PDF, Excel, CSV or JPG. */
export function InventoryExportModal({ movements, births, onClose }: Props) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [filters, setFilters] = useState<InventoryReportFilters>({ action: ALL, lote: ALL, owner: ALL });
  const [includeBirths, setIncludeBirths] = useState(true);
  const builder = useReportBuilder({
    moduleId: 'inventory',
    scopeKey: user?.id ?? '',
    allColumns: COLUMNS,
    defaultHiddenKeys: INVENTORY_HIDDEN_COLUMN_KEYS,
    getRowId: rowId,
  });

  const options = useMemo(
    () => ({
      actions: distinctInOrder(
        movements.map((m) => m.action),
        true,
      ),
      lotes: distinctInOrder(
        movements.map((m) => m.lote),
        false,
      ),
      owners: distinctInOrder(
        movements.map((m) => m.owner),
        false,
      ),
    }),
    [movements],
  );
  const filtered = useMemo(() => filterReportRows(movements, filters), [movements, filters]);
  const rows = builder.resolveRows(filtered);
  const counts = countReportRows(rows);
  const farmName = getDisplayName();
  const filtersSummary = buildFiltersSummary([
    { label: 'Accion', value: filters.action },
    { label: 'Lote', value: filters.lote },
    { label: 'Dueno', value: filters.owner },
    { label: 'Modo', value: reportModeLabel(builder.mode, builder.selectedIds.size) },
  ]);

  const select = (label: string, key: keyof InventoryReportFilters, values: string[], allLabel: string) => (
    <select
      aria-label={label}
      className={REPORT_INPUT_CLASS}
      value={filters[key]}
      onChange={(e) => setFilters((f) => ({ ...f, [key]: e.target.value }))}
    >
      <option value={ALL}>{allLabel}</option>
      {values.map((v) => (
        <option key={v} value={v}>
          {v || '(vacío)'}
        </option>
      ))}
    </select>
  );

  return (
    <ExportReportModal
      title="INFORME DE INVENTARIO"
      subtitle={`${rows.length} movimientos • ${todayDisplayDate()}`}
      filenameBase="inventario"
      stats={countStats(counts)}
      columns={builder.columns}
      rows={rows}
      footerLabel="Informe de Inventario"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format as ReportFormat}
      templatePreset="inventory-minimal"
      checkboxOptions={[
        {
          label: `Incluir hoja Nacimientos (${births.length})`,
          checked: includeBirths,
          onChange: setIncludeBirths,
        },
      ]}
      metaFields={[
        { label: 'Fundo', value: farmName },
        { label: 'Accion', value: filters.action },
        { label: 'Lote', value: filters.lote },
        { label: 'Dueño', value: filters.owner },
      ]}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          inventoryXlsxRequest({
            rows,
            columns: builder.columns,
            births,
            includeBirths,
            farmName,
            filtersSummary,
          }),
        )
      }
      onExportCsv={() => exportReportCsv(inventoryCsvRequest(rows, builder.columns))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            {select('Accion', 'action', options.actions, 'Accion: Todos')}
            {select('Lote', 'lote', options.lotes, 'Lote: Todos')}
            {select('Dueno', 'owner', options.owners, 'Dueno: Todos')}
          </div>
          <p className="text-xs text-content-muted">
            {rows.length} de {filtered.length} filtradas · {movements.length} totales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId="inventory"
            allColumns={COLUMNS}
            advancedKeys={INVENTORY_ADVANCED_COLUMN_KEYS}
            rows={filtered}
            getRowId={rowId}
            getSearchText={(r) => `${r.date} ${r.action} ${r.lote} ${r.owner} ${r.observation}`}
            pageSize={25}
          />
        </div>
      }
    />
  );
}
