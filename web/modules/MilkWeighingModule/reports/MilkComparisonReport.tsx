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
import { loadWeighingsByRange } from '../services/milkWeighingService';
import type { MilkRangeRecord } from '../services/milkTypes';
import { distinctSorted, lotChoices } from './milkReportText';
import {
  COMPARISON_ADVANCED_KEYS,
  COMPARISON_FILE_BASE,
  comparisonDataRange,
  comparisonFiltersSummary,
  comparisonFooter,
  comparisonMeta,
  comparisonRowId,
  comparisonRows,
  comparisonStats,
  comparisonXlsxRequest,
  DATE_COMPARISON_COLUMNS,
  filterWeighings,
  insideRange,
  WINDOW_COMPARISON_COLUMNS,
  WINDOW_SIZES,
  type ComparisonMode,
  type ComparisonSetup,
} from './milkComparison';
import { SpeciesSelect } from './reportPieces';
import { LoadFailure } from '@/ui/notices/LoadFailure';

/** The working weighings: the tab's when they cover the comparison, else a fresh range read. */
function useWorkingWeighings(
  setup: ComparisonSetup,
  initial: MilkRangeRecord[],
  tabFrom: string,
  tabTo: string,
) {
  const range = comparisonDataRange(setup);
  const covered = insideRange(range, tabFrom, tabTo);
  const [loaded, setLoaded] = useState<{
    key: string;
    records: MilkRangeRecord[];
    failure?: unknown;
  } | null>(null);
  const [attempt, setAttempt] = useState(0);
  const key = `${range.from}|${range.to}`;

  useEffect(() => {
    if (covered) return;
    // Each request carries its own mark: a newer request or closing the dialog drops its answer.
    let cancelled = false;
    setLoaded(null);
    loadWeighingsByRange(range.from, range.to).then(
      (records) => {
        if (!cancelled) setLoaded({ key, records });
      },
      // Weighings that could not be read are not days without milk.
      (failure: unknown) => {
        if (!cancelled) setLoaded({ key, records: [], failure: failure ?? new Error() });
      },
    );
    return () => {
      cancelled = true;
    };
    // The range's key names the request; the dates themselves are in it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [covered, key, attempt]);

  const retry = () => setAttempt((n) => n + 1);
  if (covered) return { weighings: initial, loading: false, failure: null, retry };
  return loaded?.key === key
    ? { weighings: loaded.records, loading: false, failure: loaded.failure ?? null, retry }
    : { weighings: [], loading: true, failure: null, retry };
}

/** "INFORME COMPARATIVO DE PRODUCCIÓN LECHERA": per animal, day A vs day B or window vs window. */
export function MilkComparisonReport({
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
  const [setup, setSetup] = useState<ComparisonSetup>({
    mode: 'dates',
    dayA: initialFromDate,
    dayB: initialToDate,
    size: 7,
    end: initialToDate,
  });
  const [species, setSpecies] = useState('all');
  const [lote, setLote] = useState('all');
  const { weighings, loading, failure, retry } = useWorkingWeighings(
    setup,
    initialRecords,
    initialFromDate,
    initialToDate,
  );
  // Each mode keeps its own column setup and selection: its builder is made afresh.
  return (
    <ComparisonDialog
      key={setup.mode}
      setup={setup}
      onSetup={(changes) => setSetup((s) => ({ ...s, ...changes }))}
      species={species}
      onSpecies={setSpecies}
      lote={lote}
      onLote={setLote}
      weighings={weighings}
      loading={loading}
      failure={failure}
      onRetry={retry}
      onClose={onClose}
    />
  );
}

function ComparisonDialog({
  setup,
  onSetup: change,
  species,
  onSpecies: setSpecies,
  lote,
  onLote: setLote,
  weighings,
  loading,
  failure,
  onRetry,
  onClose,
}: {
  setup: ComparisonSetup;
  onSetup: (changes: Partial<ComparisonSetup>) => void;
  species: string;
  onSpecies: (species: string) => void;
  lote: string;
  onLote: (lote: string) => void;
  weighings: MilkRangeRecord[];
  loading: boolean;
  failure: unknown;
  onRetry: () => void;
  onClose: () => void;
}) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const allColumns = setup.mode === 'dates' ? DATE_COMPARISON_COLUMNS : WINDOW_COMPARISON_COLUMNS;
  const moduleId = `milk-comparison-${setup.mode}`;
  const builder = useReportBuilder({
    moduleId,
    scopeKey: user?.id ?? '',
    allColumns,
    defaultHiddenKeys: COMPARISON_ADVANCED_KEYS,
    getRowId: comparisonRowId,
  });
  const lotOptions = useMemo(
    () => lotChoices(distinctSorted(weighings.map((w) => w.animal_lote))),
    [weighings],
  );
  const all = useMemo(
    () => comparisonRows(filterWeighings(weighings, { species, lote }), setup),
    [weighings, species, lote, setup],
  );
  const rows = builder.resolveRows(all);
  const farmName = getDisplayName();
  const filters = { species, lote };
  const modeButton = (mode: ComparisonMode, label: string) => (
    <button
      type="button"
      aria-pressed={setup.mode === mode}
      className={`rounded-md border border-edge px-2 py-1 ${setup.mode === mode ? 'bg-accent text-white' : ''}`}
      onClick={() => change({ mode })}
    >
      {label}
    </button>
  );

  return (
    <ExportReportModal
      title="INFORME COMPARATIVO DE PRODUCCIÓN LECHERA"
      subtitle={`${rows.length} animales · ${todayDisplayDate()}`}
      filenameBase={COMPARISON_FILE_BASE}
      stats={comparisonStats(rows, setup.mode)}
      columns={builder.columns}
      rows={rows}
      footerLabel={comparisonFooter(setup)}
      orientation="landscape"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="milk-control"
      metaFields={comparisonMeta(farmName, setup, filters)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          comparisonXlsxRequest({
            rows,
            columns: builder.columns,
            farmName,
            filtersSummary: comparisonFiltersSummary(setup, filters),
            setup,
          }),
        )
      }
      onExportCsv={() => exportReportCsv(columnsCsvRequest(rows, builder.columns, COMPARISON_FILE_BASE))}
      customContent={
        failure != null ? (
          <LoadFailure
            compact
            title="No se pudieron cargar los pesajes"
            failure={failure}
            onRetry={onRetry}
          />
        ) : undefined
      }
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Modo:</span>
            {modeButton('dates', 'Fecha A vs Fecha B')}
            {modeButton('windows', 'Ventana N días')}
            {loading && <span className="text-content-muted">Cargando…</span>}
          </div>
          {setup.mode === 'dates' ? (
            <div className="flex flex-wrap items-center gap-2 text-xs">
              <label className="flex items-center gap-1">
                Fecha A:
                <input
                  type="date"
                  className={REPORT_INPUT_CLASS}
                  value={setup.dayA}
                  onChange={(e) => e.target.value && change({ dayA: e.target.value })}
                />
              </label>
              <label className="flex items-center gap-1">
                Fecha B:
                <input
                  type="date"
                  className={REPORT_INPUT_CLASS}
                  value={setup.dayB}
                  onChange={(e) => e.target.value && change({ dayB: e.target.value })}
                />
              </label>
            </div>
          ) : (
            <div className="flex flex-wrap items-center gap-2 text-xs">
              <span>Ventana:</span>
              {WINDOW_SIZES.map((n) => (
                <button
                  key={n}
                  type="button"
                  aria-pressed={setup.size === n}
                  className={`rounded-md border border-edge px-2 py-1 ${setup.size === n ? 'bg-accent text-white' : ''}`}
                  onClick={() => change({ size: n })}
                >
                  {n} días
                </button>
              ))}
              <label className="flex items-center gap-1">
                Hasta:
                <input
                  type="date"
                  className={REPORT_INPUT_CLASS}
                  value={setup.end}
                  onChange={(e) => e.target.value && change({ end: e.target.value })}
                />
              </label>
            </div>
          )}
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Filtros:</span>
            <SpeciesSelect value={species} onChange={setSpecies} />
            <ReportFilterSelect label="Lote" value={lote} options={lotOptions} onChange={setLote} />
            <span className="text-content-muted">{rows.length} animales</span>
          </div>
          <ReportBuilderControls
            builder={builder}
            moduleId={moduleId}
            allColumns={allColumns}
            advancedKeys={COMPARISON_ADVANCED_KEYS}
            rows={all}
            getRowId={comparisonRowId}
            getSearchText={(r) => `${r.animal_code} ${r.animal_name} ${r.lote ?? ''}`}
            pageSize={15}
          />
        </div>
      }
    />
  );
}
