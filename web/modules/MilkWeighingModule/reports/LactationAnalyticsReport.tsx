import { LoadFailure } from '@/ui/notices/LoadFailure';
import { useEffect, useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { ReportFilterSelect } from '@/reports/dialog/ReportFilterSelect';
import { REPORT_INPUT_CLASS } from '@/reports/dialog/exportFormats';
import { columnsCsvRequest, exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { todayDisplayDate } from '@/reports/template/reportDates';
import { loadActiveLactations, loadWeighingsByRange } from '../services/milkWeighingService';
import type { ActiveLactation, MilkRangeRecord } from '../services/milkTypes';
import {
  analyticsLotChoices,
  analyticsSource,
  buildLactationRows,
  DEFAULT_ANALYTICS_FILTERS,
  filterLactationRows,
  LACTATION_ADVANCED_KEYS,
  LACTATION_COLUMNS,
  LACTATION_FILE_BASE,
  LACTATION_HIDDEN_KEYS,
  lactationFiltersSummary,
  lactationMeta,
  lactationRowId,
  lactationStats,
  lactationXlsxRequest,
  readBound,
  type AnalyticsFilters,
} from './lactationAnalytics';
import { SpeciesSelect } from './reportPieces';
import { lotChoices } from './milkReportText';

/** "INFORME ANALÍTICO DE LACTANCIAS": every active lactation's peak, persistence and trend. */
export function LactationAnalyticsReport({
  initialRecords,
  initialFromDate,
  initialToDate,
  onClose,
}: {
  initialRecords: MilkRangeRecord[];
  initialFromDate: string;
  initialToDate: string;
  onClose: () => void;
}) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [sources, setSources] = useState<{ lactations: ActiveLactation[]; weighings: MilkRangeRecord[] }>({
    lactations: [],
    weighings: [],
  });
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [attempt, setAttempt] = useState(0);
  const [filters, setFilters] = useState<AnalyticsFilters>(DEFAULT_ANALYTICS_FILTERS);
  const [bounds, setBounds] = useState({ min: '0', max: '400' });

  // Fetched once per opening, and again on "Reintentar"; a load that fails says so.
  useEffect(() => {
    let open = true;
    setLoading(true);
    setFailure(null);
    const { load } = analyticsSource(initialFromDate, initialToDate);
    Promise.all([
      loadActiveLactations(),
      load ? loadWeighingsByRange(load.from, load.to) : Promise.resolve(initialRecords),
    ])
      .then(([lactations, weighings]) => {
        if (open) setSources({ lactations, weighings });
      })
      .catch((error: unknown) => {
        if (open) setFailure(error ?? new Error());
      })
      .finally(() => {
        if (open) setLoading(false);
      });
    return () => {
      open = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [attempt]);

  const builder = useReportBuilder({
    moduleId: 'milk-lactation-stats',
    scopeKey: user?.id ?? '',
    allColumns: LACTATION_COLUMNS,
    defaultHiddenKeys: LACTATION_HIDDEN_KEYS,
    getRowId: lactationRowId,
  });
  const all = useMemo(
    () => buildLactationRows(sources.lactations, sources.weighings, initialToDate),
    [sources, initialToDate],
  );
  const lotOptions = useMemo(() => lotChoices(analyticsLotChoices(all)), [all]);
  const filtered = useMemo(() => filterLactationRows(all, filters), [all, filters]);
  const rows = builder.resolveRows(filtered);
  const farmName = getDisplayName();
  const setBound = (which: 'min' | 'max', text: string) => {
    setBounds((b) => ({ ...b, [which]: text }));
    setFilters((f) => ({ ...f, [which === 'min' ? 'minDim' : 'maxDim']: readBound(text) }));
  };

  return (
    <ExportReportModal
      title="INFORME ANALÍTICO DE LACTANCIAS"
      subtitle={`${rows.length} lactancias · ${todayDisplayDate()}`}
      filenameBase={LACTATION_FILE_BASE}
      stats={lactationStats(rows)}
      columns={builder.columns}
      rows={rows}
      footerLabel="Análisis por lactancia — DEL, pico, persistencia y tendencia"
      orientation="landscape"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="milk-control"
      metaFields={lactationMeta(farmName, filters)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          lactationXlsxRequest({
            rows,
            columns: builder.columns,
            farmName,
            filtersSummary: lactationFiltersSummary(filters),
          }),
        )
      }
      onExportCsv={() => exportReportCsv(columnsCsvRequest(rows, builder.columns, LACTATION_FILE_BASE))}
      customContent={
        failure != null ? (
          <LoadFailure
            compact
            title="No se pudieron cargar las lactancias"
            failure={failure}
            onRetry={() => setAttempt((n) => n + 1)}
          />
        ) : undefined
      }
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            <SpeciesSelect
              value={filters.species}
              onChange={(species) => setFilters((f) => ({ ...f, species }))}
            />
            <ReportFilterSelect
              label="Lote"
              value={filters.lote}
              options={lotOptions}
              onChange={(lote) => setFilters((f) => ({ ...f, lote }))}
            />
            <span>DEL:</span>
            <input
              type="number"
              min={0}
              aria-label="DEL desde"
              className={`${REPORT_INPUT_CLASS} w-20`}
              value={bounds.min}
              onChange={(e) => setBound('min', e.target.value)}
            />
            <span>–</span>
            <input
              type="number"
              min={0}
              aria-label="DEL hasta"
              className={`${REPORT_INPUT_CLASS} w-20`}
              value={bounds.max}
              onChange={(e) => setBound('max', e.target.value)}
            />
            <span className="text-content-muted">
              {rows.length} lactancias{loading ? ' · cargando…' : ''}
            </span>
          </div>
          <ReportBuilderControls
            builder={builder}
            moduleId="milk-lactation-stats"
            allColumns={LACTATION_COLUMNS}
            advancedKeys={LACTATION_ADVANCED_KEYS}
            rows={filtered}
            getRowId={lactationRowId}
            getSearchText={(r) => `${r.animal_code} ${r.animal_name} ${r.lote ?? ''}`}
            pageSize={15}
          />
        </div>
      }
    />
  );
}
