import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { columnsCsvRequest, exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { todayDisplayDate } from '@/reports/template/reportDates';
import type { MilkRangeRecord } from '../services/milkTypes';
import {
  AGGREGATE_ADVANCED_KEYS,
  AGGREGATE_COLUMNS,
  AGGREGATE_FILE_BASE,
  aggregateFiltersSummary,
  aggregateFooter,
  aggregateMeta,
  aggregateRowId,
  aggregateStats,
  aggregateXlsxRequest,
  labelledGroups,
  MILK_GROUP_LABELS,
  type MilkGrouping,
} from './milkAggregate';
import { SpeciesSelect } from './reportPieces';

interface Props {
  records: MilkRangeRecord[];
  dateFrom: string;
  dateTo: string;
  onClose: () => void;
}

/** "INFORME AGREGADO DE PRODUCCIÓN LECHERA": the range summed per species, lot or calf size. */
export function MilkAggregateReport(props: Props) {
  const [grouping, setGrouping] = useState<MilkGrouping>('species');
  const [species, setSpecies] = useState('all');
  // Each grouping keeps its own column setup and selection: its builder is made afresh.
  return (
    <AggregateDialog
      key={grouping}
      {...props}
      grouping={grouping}
      onGrouping={setGrouping}
      species={species}
      onSpecies={setSpecies}
    />
  );
}

function AggregateDialog({
  records,
  dateFrom,
  dateTo,
  onClose,
  grouping,
  onGrouping,
  species,
  onSpecies,
}: Props & {
  grouping: MilkGrouping;
  onGrouping: (g: MilkGrouping) => void;
  species: string;
  onSpecies: (s: string) => void;
}) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const moduleId = `milk-aggregate-${grouping}`;
  const builder = useReportBuilder({
    moduleId,
    scopeKey: user?.id ?? '',
    allColumns: AGGREGATE_COLUMNS,
    defaultHiddenKeys: AGGREGATE_ADVANCED_KEYS,
    getRowId: aggregateRowId,
  });
  const groups = useMemo(() => labelledGroups(records, grouping, species), [records, grouping, species]);
  const rows = builder.resolveRows(groups);
  const farmName = getDisplayName();

  return (
    <ExportReportModal
      title="INFORME AGREGADO DE PRODUCCIÓN LECHERA"
      subtitle={`${rows.length} grupos · ${todayDisplayDate()}`}
      filenameBase={AGGREGATE_FILE_BASE}
      stats={aggregateStats(rows, dateFrom, dateTo)}
      columns={builder.columns}
      rows={rows}
      footerLabel={aggregateFooter(grouping)}
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="milk-control"
      metaFields={aggregateMeta(farmName, grouping, dateFrom, dateTo, species)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          aggregateXlsxRequest({
            rows,
            columns: builder.columns,
            farmName,
            filtersSummary: aggregateFiltersSummary(grouping, dateFrom, dateTo, species),
            grouping,
          }),
        )
      }
      onExportCsv={() => exportReportCsv(columnsCsvRequest(rows, builder.columns, AGGREGATE_FILE_BASE))}
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Agrupar por:</span>
            {(Object.keys(MILK_GROUP_LABELS) as MilkGrouping[]).map((g) => (
              <button
                key={g}
                type="button"
                aria-pressed={grouping === g}
                className={`rounded-md border border-edge px-2 py-1 ${grouping === g ? 'bg-accent text-white' : ''}`}
                onClick={() => onGrouping(g)}
              >
                {MILK_GROUP_LABELS[g]}
              </button>
            ))}
          </div>
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            <SpeciesSelect value={species} onChange={onSpecies} />
            <span className="text-content-muted">{rows.length} grupos</span>
          </div>
          <ReportBuilderControls
            builder={builder}
            moduleId={moduleId}
            allColumns={AGGREGATE_COLUMNS}
            advancedKeys={AGGREGATE_ADVANCED_KEYS}
            rows={groups}
            getRowId={aggregateRowId}
            getSearchText={(r) => r.group}
            pageSize={15}
          />
        </div>
      }
    />
  );
}
