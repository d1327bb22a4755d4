import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { filterSelects } from '@/reports/dialog/ReportFilterSelect';
import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { loadLastWeights, type LastWeight } from '@/reports/joins/joinLoaders';
import { getJoinValue, useJoinColumns } from '@/reports/joins/useJoinColumns';
import type { ReportColumn, ReportFormat } from '@/reports/reportTypes';
import { WEANING_STATUS_LABELS, type WeaningBoardEntry } from '../services/weaningTypes';
import {
  ALL_WEANING_FILTERS,
  LAST_WEIGHT_COLUMNS,
  WEANING_ADVANCED_COLUMN_KEYS,
  WEANING_HIDDEN_COLUMN_KEYS,
  WEANING_REPORT_COLUMNS,
  filterWeaningReportRows,
  plazoText,
  statusLabel,
  weaningCsvRequest,
  weaningFiltersSummary,
  weaningHeaderFields,
  weaningReportRowId,
  weaningStats,
  weaningXlsxRequest,
  windowText,
  type WeaningReportFilters,
  type WeaningReportRow,
} from './weaningReport';

const PLAZO_COLOUR = { ok: '#065F46', ahead: '#6B7280', today: '#D97706', late: '#DC2626' };
const STATUS_BADGE: Record<string, [string, string]> = {
  due: ['#FEF3C7', '#92400E'],
  overdue: ['#FEE2E2', '#991B1B'],
  completed: ['#D1FAE5', '#065F46'],
  cancelled: ['#F3F4F6', '#6B7280'],
  ineligible: ['#F3F4F6', '#6B7280'],
};
const PENDING_BADGE: [string, string] = ['#DBEAFE', '#1E40AF'];

// The printed page colours the deadline and draws the status as a badge; files keep the texts.
function printedColumn(column: ReportColumn<WeaningReportRow>): ReportColumn<WeaningReportRow> {
  if (column.key === 'days_until_due')
    return {
      ...column,
      render: (value, row) => {
        const text = plazoText(value, row.status);
        const colour =
          text === 'OK'
            ? PLAZO_COLOUR.ok
            : text === 'Hoy'
              ? PLAZO_COLOUR.today
              : text.startsWith('-')
                ? PLAZO_COLOUR.late
                : PLAZO_COLOUR.ahead;
        return <span style={{ color: colour }}>{text}</span>;
      },
    };
  if (column.key === 'status')
    return {
      ...column,
      render: (value) => {
        const [background, color] = STATUS_BADGE[String(value ?? '')] ?? PENDING_BADGE;
        return (
          <span
            style={{ background, color, borderRadius: 4, padding: '2px 6px', fontWeight: 600, fontSize: 9 }}
          >
            {statusLabel(value)}
          </span>
        );
      },
    };
  return column;
}

const BASE_COLUMNS = WEANING_REPORT_COLUMNS.map(printedColumn);
const WITH_WEIGHT_COLUMNS = [...BASE_COLUMNS, ...LAST_WEIGHT_COLUMNS];

interface Props {
  entries: WeaningBoardEntry[];
  dateFrom: string;
  dateTo: string;
  onClose: () => void;
}

/** "INFORME DE DESTETES": the weanings the screen shows, as PDF, Excel, CSV or JPG. */
export function WeaningExportDialog({ entries, dateFrom, dateTo, onClose }: Props) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [filters, setFilters] = useState<WeaningReportFilters>(ALL_WEANING_FILTERS);
  const [withLastWeight, setWithLastWeight] = useState(false);
  const allColumns = withLastWeight ? WITH_WEIGHT_COLUMNS : BASE_COLUMNS;
  const builder = useReportBuilder({
    moduleId: 'weaning',
    scopeKey: user?.id ?? '',
    allColumns,
    defaultHiddenKeys: WEANING_HIDDEN_COLUMN_KEYS,
    getRowId: weaningReportRowId,
  });

  const numbered = useMemo(() => filterWeaningReportRows(entries, filters), [entries, filters]);
  const joinSpecs = useMemo(
    () => [
      {
        key: 'lastWeighing',
        enabled: withLastWeight,
        rowKey: (row: WeaningReportRow) => row.child_animal_id,
        loader: loadLastWeights as (ids: string[]) => Promise<Map<string, unknown>>,
      },
    ],
    [withLastWeight],
  );
  const joins = useJoinColumns(numbered, joinSpecs);
  const joined = useMemo(
    () =>
      withLastWeight
        ? numbered.map((row) => {
            const last = getJoinValue(joins, 'lastWeighing', row.child_animal_id) as LastWeight | undefined;
            return { ...row, _last_weight: last?.weight ?? null, _last_weight_date: last?.date ?? null };
          })
        : numbered,
    [numbered, joins, withLastWeight],
  );
  const rows = builder.resolveRows(joined);
  const farmName = getDisplayName();
  const filtersSummary = weaningFiltersSummary(filters, builder.mode, builder.selectedIds.size);

  const select = filterSelects(filters, setFilters);

  return (
    <ExportReportModal
      title="INFORME DE DESTETES"
      subtitle={`${rows.length} registros • ${windowText(dateFrom, dateTo)}`}
      filenameBase="destetes"
      stats={weaningStats(rows)}
      columns={builder.columns}
      rows={rows}
      footerLabel="Informe de Destetes"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format as ReportFormat}
      templatePreset="weaning"
      checkboxOptions={[
        {
          label: 'Último pesaje real del becerro (+1 query)',
          checked: withLastWeight,
          onChange: setWithLastWeight,
        },
      ]}
      metaFields={weaningHeaderFields(farmName, dateFrom, dateTo, filters)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          weaningXlsxRequest({ rows, columns: builder.columns, farmName, filtersSummary, dateFrom, dateTo }),
        )
      }
      onExportCsv={() => exportReportCsv(weaningCsvRequest(rows, builder.columns))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            {select('Especie', 'species', [
              ['all', 'Especie: Todas'],
              ['vacuno', 'Vacuno'],
              ['bufalo', 'Bufalo'],
            ])}
            {select('Sexo', 'sex', [
              ['all', 'Sexo: Todos'],
              ['macho', 'Macho'],
              ['hembra', 'Hembra'],
            ])}
            {select('Estado', 'status', [
              ['all', 'Estado: Todos'],
              ...Object.entries(WEANING_STATUS_LABELS).map(
                ([value, label]) => [value, label] as [WeaningReportFilters['status'], string],
              ),
            ])}
          </div>
          <p className="text-xs text-content-muted">
            {rows.length} de {numbered.length} filtradas · {entries.length} totales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId="weaning"
            allColumns={allColumns}
            advancedKeys={WEANING_ADVANCED_COLUMN_KEYS}
            rows={joined}
            getRowId={weaningReportRowId}
            getSearchText={(r) => `${r.child_code} ${r.mother_label ?? ''} ${r.animal_type} ${r.sex}`}
            pageSize={15}
          />
        </div>
      }
    />
  );
}
