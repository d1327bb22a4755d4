import { useEffect, useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { farmTodayDate } from '@/platform/bridge/dates';
import { fetchAllRates } from '@/platform/rates/fetchAllRates';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { REPORT_INPUT_CLASS } from '@/reports/dialog/exportFormats';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { buildFiltersSummary } from '@/reports/export/exportRecords';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { todayDisplayDate } from '@/reports/template/reportDates';
import type { ReportFormat } from '@/reports/reportTypes';
import type { Sale } from '../services/saleTypes';
import { MONTHS } from '../services/salesStats';
import {
  REPORT_FILE,
  REPORT_TITLE,
  SALES_ADVANCED_KEYS,
  SALES_HIDDEN_KEYS,
  SALES_REPORT_COLUMNS,
  referenceRates,
  salesCsvRequest,
  salesReportRowId,
  salesReportRows,
  salesReportStats,
  salesReportTotals,
  salesXlsxRequest,
  type ReferenceRates,
  type SalesReportFilters,
  type SalesReportRow,
} from '../services/salesReport';

interface Props {
  sales: Sale[];
  /** The years offered: those of the sales and the current one. */
  years: number[];
  onClose: () => void;
}

const rowId = (row: SalesReportRow) => salesReportRowId(row);

/** "INFORME DE VENTAS DE LECHE": the sales in dollars with their bolívar references. */
export function SalesReportExport({ sales, years, onClose }: Props) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [filters, setFilters] = useState<SalesReportFilters>(() => ({
    kind: 'Todos',
    year: farmTodayDate().getFullYear(),
    month: 0,
  }));
  const [ref, setRef] = useState<ReferenceRates>({ p2p: 0, bcv: 0 });
  const builder = useReportBuilder({
    moduleId: 'sales',
    scopeKey: user?.id ?? '',
    allColumns: SALES_REPORT_COLUMNS,
    defaultHiddenKeys: SALES_HIDDEN_KEYS,
    getRowId: rowId,
  });

  useEffect(() => {
    let live = true;
    // The report asks the public services itself, so its references are the day's, not the widget's.
    fetchAllRates()
      .then((rates) => live && setRef(referenceRates(rates)))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, []);

  const filtered = useMemo(() => salesReportRows(sales, filters, ref), [sales, filters, ref]);
  const rows = builder.resolveRows(filtered);
  const totals = salesReportTotals(rows);
  const farmName = getDisplayName() || 'Mi Hacienda';
  const monthLabel = filters.month === 0 ? 'Todos' : MONTHS[filters.month - 1];
  const modeLabel = builder.mode === 'selected' ? `Selección (${rows.length})` : 'Todas filtradas';
  const filtersSummary = buildFiltersSummary([
    { label: 'Tipo', value: filters.kind },
    { label: 'Ano', value: String(filters.year) },
    { label: 'Mes', value: monthLabel },
    { label: 'Modo', value: modeLabel },
  ]);
  const select = (
    label: string,
    value: string | number,
    options: [string | number, string][],
    set: (v: string) => void,
  ) => (
    <select
      aria-label={label}
      className={REPORT_INPUT_CLASS}
      value={value}
      onChange={(e) => set(e.target.value)}
    >
      {options.map(([v, text]) => (
        <option key={v} value={v}>
          {text}
        </option>
      ))}
    </select>
  );

  return (
    <ExportReportModal
      title={REPORT_TITLE}
      subtitle={`${rows.length} ventas - ${todayDisplayDate()}`}
      filenameBase={REPORT_FILE}
      stats={salesReportStats(totals)}
      columns={builder.columns}
      rows={rows}
      footerLabel="Informe de Ventas de Leche - USD base / Bs referencia P2P"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format as ReportFormat}
      templatePreset="sales-ledger"
      metaFields={[
        { label: 'Productor / Fundo', value: farmName },
        { label: 'Tipo', value: filters.kind },
        { label: 'Ano', value: String(filters.year) },
        { label: 'Mes', value: monthLabel },
        { label: 'Moneda base', value: 'USD' },
        { label: 'Referencia Bs', value: 'P2P' },
      ]}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(salesXlsxRequest({ rows, columns: builder.columns, ref, farmName, filtersSummary }))
      }
      onExportCsv={() => exportReportCsv(salesCsvRequest({ rows, columns: builder.columns }))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            {select(
              'Tipo',
              filters.kind,
              [
                ['Todos', 'Tipo: Todos'],
                ['Vaca', 'Vaca'],
                ['Bufala', 'Bufala'],
              ],
              (kind) => setFilters((f) => ({ ...f, kind })),
            )}
            {select(
              'Año',
              filters.year,
              years.map((y) => [y, String(y)]),
              (y) => setFilters((f) => ({ ...f, year: Number(y) })),
            )}
            {select(
              'Mes',
              filters.month,
              [[0, 'Mes: Todos'], ...MONTHS.map((m, i): [number, string] => [i + 1, m])],
              (m) => setFilters((f) => ({ ...f, month: Number(m) })),
            )}
          </div>
          <p className="text-xs text-content-muted">
            {rows.length} de {filtered.length} filtradas · {sales.length} totales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId="sales"
            allColumns={SALES_REPORT_COLUMNS}
            advancedKeys={SALES_ADVANCED_KEYS}
            rows={filtered}
            getRowId={rowId}
            getSearchText={(r) =>
              [r.fecha_inicio, r.fecha_cierre, r.tipo, r.comprador].map((v) => v ?? '').join(' ')
            }
            pageSize={15}
          />
        </div>
      }
    />
  );
}
