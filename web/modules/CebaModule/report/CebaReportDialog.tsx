import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { filterSelects } from '@/reports/dialog/ReportFilterSelect';
import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { fatteningReportJoins } from '@/reports/joins/screenJoins';
import { useJoinColumns } from '@/reports/joins/useJoinColumns';
import { GroupBySelector } from '@/reports/list/GroupBySelector';
import { todayDisplayDate } from '@/reports/template/reportDates';
import type { CebaAnimal, CebaLote } from '../services/cebaTypes';
import {
  ALL_CEBA_FILTERS,
  CEBA_ADVANCED_KEYS,
  CEBA_FIELD_WEIGHT_NOTE,
  CEBA_FILE_BASE,
  CEBA_HIDDEN_KEYS,
  cebaCsvRequest,
  cebaFiltersSummary,
  cebaLotEntries,
  cebaReportColumns,
  cebaReportMeta,
  cebaReportRowId,
  cebaReportStats,
  cebaXlsxRequest,
  filterCebaReportRows,
  type CebaReportFilters,
  type CebaReportRow,
} from './cebaReport';

const [TREATMENTS] = fatteningReportJoins<CebaReportRow>();

/** "INFORME DE CEBA": the animals the screen shows, with lots, projections and treatments. */
export function CebaReportDialog({
  animals,
  lotes,
  onClose,
}: {
  animals: CebaAnimal[];
  lotes: CebaLote[];
  onClose: () => void;
}) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [filters, setFilters] = useState<CebaReportFilters>(ALL_CEBA_FILTERS);
  const [fieldWeight, setFieldWeight] = useState(false);
  const [withTreatments, setWithTreatments] = useState(false);
  const [groupByKey, setGroupByKey] = useState<string | null>(null);
  const [includeTotals, setIncludeTotals] = useState(false);

  const numbered = useMemo(() => filterCebaReportRows(animals, filters), [animals, filters]);
  const specs = useMemo(
    () => [
      { key: TREATMENTS.key, enabled: withTreatments, rowKey: TREATMENTS.rowKey, loader: TREATMENTS.loader },
    ],
    [withTreatments],
  );
  const joins = useJoinColumns(numbered, specs);
  const allColumns = useMemo(
    () => cebaReportColumns(fieldWeight, withTreatments ? TREATMENTS.columns(joins) : []),
    [fieldWeight, withTreatments, joins],
  );
  const builder = useReportBuilder({
    moduleId: 'ceba',
    scopeKey: user?.id ?? '',
    allColumns,
    defaultHiddenKeys: CEBA_HIDDEN_KEYS,
    getRowId: cebaReportRowId,
  });
  const rows = builder.resolveRows(numbered);
  const farmName = getDisplayName();
  const groupKey = groupByKey && builder.columns.some((c) => c.key === groupByKey) ? groupByKey : null;
  const files = { rows, columns: builder.columns, groupByKey: groupKey, includeTotals };
  const lotEntries = cebaLotEntries(lotes, rows, filters.lote);

  const select = filterSelects(filters, setFilters);

  const lotsSection =
    lotes.length > 0 ? (
      <div className="mb-3 text-[10px]" data-testid="ceba-report-lots">
        <p className="mb-1 font-semibold">Lotes</p>
        <ul className="flex flex-wrap gap-x-4 gap-y-1">
          {lotEntries.map((e) => (
            <li key={e.name}>
              {e.name}
              {e.owner ? ` (${e.owner})` : ''}: {e.count}
            </li>
          ))}
        </ul>
        {fieldWeight && <p className="mt-1 italic">{CEBA_FIELD_WEIGHT_NOTE}</p>}
      </div>
    ) : undefined;

  return (
    <ExportReportModal
      title="INFORME DE CEBA"
      subtitle={`${rows.length} animales • ${todayDisplayDate()}`}
      filenameBase={CEBA_FILE_BASE}
      stats={cebaReportStats(rows)}
      columns={builder.columns}
      rows={rows}
      extraSections={lotsSection}
      footerLabel="Informe de Ceba"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="lot-inventory"
      checkboxOptions={[
        { label: 'Espacio para peso de campo', checked: fieldWeight, onChange: setFieldWeight },
        { label: TREATMENTS.label, checked: withTreatments, onChange: setWithTreatments },
        { label: 'Incluir fila de totales', checked: includeTotals, onChange: setIncludeTotals },
      ]}
      groupByKey={groupKey}
      includeTotals={includeTotals}
      aggregationControls={
        <GroupBySelector columns={builder.columns} value={groupKey} onChange={setGroupByKey} />
      }
      metaFields={cebaReportMeta(farmName, filters, fieldWeight)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          cebaXlsxRequest({
            ...files,
            farmName,
            filtersSummary: cebaFiltersSummary(filters, builder.mode, builder.selectedIds.size),
            lotes,
          }),
        )
      }
      onExportCsv={() => exportReportCsv(cebaCsvRequest(files))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            {select('Tipo', 'type', [
              ['all', 'Tipo: Todos'],
              ['vacuno', 'Vacuno'],
              ['bufalo', 'Bufalo'],
            ])}
            {select('Lote', 'lote', [
              ['all', 'Lote: Todos'],
              ...lotes.map((l): [string, string] => [l.name, l.name]),
            ])}
            {select('Estado', 'status', [
              ['all', 'Estado: Todos'],
              ['activo', 'Activo'],
              ['vendido', 'Vendido'],
              ['muerto', 'Muerto'],
              ['transferido', 'Transferido'],
            ])}
          </div>
          <p className="text-xs text-content-muted">
            {rows.length} de {numbered.length} filtradas · {animals.length} totales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId="ceba"
            allColumns={allColumns}
            advancedKeys={CEBA_ADVANCED_KEYS}
            rows={numbered}
            getRowId={cebaReportRowId}
            getSearchText={(r) => `${r.tag_number} ${r.animal_type} ${r.current_lote ?? ''} ${r.status}`}
            pageSize={15}
          />
        </div>
      }
    />
  );
}
