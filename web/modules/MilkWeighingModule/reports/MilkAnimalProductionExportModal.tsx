import { LoadFailure } from '@/ui/notices/LoadFailure';
import { useEffect, useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { farmToday } from '@/core/farmDay';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { REPORT_INPUT_CLASS } from '@/reports/dialog/exportFormats';
import { columnsCsvRequest, exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import { todayDisplayDate } from '@/reports/template/reportDates';
import { subtractDays } from '../services/milkStats';
import { loadAnimalWeighings, loadLactations } from '../services/milkWeighingService';
import type { LactationPeriod, MilkWeighingRecord } from '../services/milkTypes';
import {
  ANIMAL_PRODUCTION_MODES,
  animalLabel,
  COMPARE_COLUMNS,
  compareLactations,
  compareStats,
  modeLabel,
  pickLactations,
  PRODUCTION_ADVANCED_KEYS,
  PRODUCTION_COLUMNS,
  productionFileBase,
  productionFiltersSummary,
  productionMeta,
  productionMetrics,
  productionRange,
  productionRowId,
  productionXlsxRequest,
  rangeRows,
  rangeStats,
  type AnimalProductionMode,
  type AnyProductionRow,
  type LactationComparisonPoint,
  type ProductionRow,
} from './animalProduction';

export interface MilkAnimalProductionExportProps {
  animalId: string;
  animalCode: string;
  animalName: string;
  onClose: () => void;
}

interface Loaded {
  animalId: string;
  lactations: LactationPeriod[];
  weighings: MilkWeighingRecord[];
}

/** "INFORME DE PRODUCCIÓN POR ANIMAL": one animal's weighings by period, or lactation against lactation. */
export function MilkAnimalProductionExportModal(props: MilkAnimalProductionExportProps) {
  const { animalId } = props;
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [attempt, setAttempt] = useState(0);
  const [mode, setMode] = useState<AnimalProductionMode>('30d');
  const [custom, setCustom] = useState(() => ({ from: subtractDays(farmToday(), 90), to: farmToday() }));

  // Answers for another animal, or after closing, are dropped; a failed load says so.
  useEffect(() => {
    let current = true;
    setLoading(true);
    setFailure(null);
    Promise.all([loadLactations(animalId), loadAnimalWeighings(animalId)])
      .then(([lactations, weighings]) => {
        if (current) setLoaded({ animalId, lactations, weighings });
      })
      .catch((error: unknown) => {
        if (current) setFailure(error ?? new Error());
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [animalId, attempt]);

  const lactations = loaded?.animalId === animalId ? loaded.lactations : [];
  const weighings = loaded?.animalId === animalId ? loaded.weighings : [];
  // Each mode keeps its own column setup and selection: its builder is made afresh.
  return (
    <ProductionDialog
      key={mode}
      {...props}
      lactations={lactations}
      weighings={weighings}
      loading={loading}
      failure={failure}
      onRetry={() => setAttempt((n) => n + 1)}
      mode={mode}
      onMode={setMode}
      custom={custom}
      onCustom={setCustom}
    />
  );
}

function ProductionDialog({
  animalId,
  animalCode,
  animalName,
  onClose,
  lactations,
  weighings,
  loading,
  failure,
  onRetry,
  mode,
  onMode,
  custom,
  onCustom,
}: MilkAnimalProductionExportProps & {
  lactations: LactationPeriod[];
  weighings: MilkWeighingRecord[];
  loading: boolean;
  failure: unknown;
  onRetry: () => void;
  mode: AnimalProductionMode;
  onMode: (mode: AnimalProductionMode) => void;
  custom: { from: string; to: string };
  onCustom: (range: { from: string; to: string }) => void;
}) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const compare = mode === 'compare';
  const allColumns = compare ? COMPARE_COLUMNS : PRODUCTION_COLUMNS;
  const moduleId = `milk-animal-${mode}`;
  const builder = useReportBuilder<AnyProductionRow>({
    moduleId,
    scopeKey: `${user?.id ?? ''}::${animalId}`,
    allColumns,
    defaultHiddenKeys: compare ? [] : PRODUCTION_ADVANCED_KEYS,
    getRowId: productionRowId,
  });
  const { current, previous } = useMemo(() => pickLactations(lactations), [lactations]);
  const range = productionRange(mode, farmToday(), current, custom);
  const ranged = useMemo(
    () => rangeRows(weighings, range, animalCode, animalName),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [weighings, range.from, range.to, animalCode, animalName],
  );
  const compared = useMemo(
    () => (current && previous ? compareLactations(weighings, current, previous) : []),
    [weighings, current, previous],
  );
  const shown: AnyProductionRow[] = compare ? compared : ranged;
  const rows = builder.resolveRows(shown);
  const metrics = useMemo(() => productionMetrics(ranged, current), [ranged, current]);
  const stats = compare
    ? compareStats(rows as LactationComparisonPoint[])
    : rangeStats(rows as ProductionRow[], metrics);
  const farmName = getDisplayName();
  const label = animalLabel(animalCode, animalName);

  return (
    <ExportReportModal
      title="INFORME DE PRODUCCIÓN POR ANIMAL"
      subtitle={`${label} · ${todayDisplayDate()}`}
      filenameBase={productionFileBase(animalCode, animalId)}
      stats={stats}
      columns={builder.columns}
      rows={rows}
      footerLabel={`Producción individual — ${modeLabel(mode)}`}
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="milk-control"
      metaFields={productionMeta(farmName, animalCode, animalName, mode, range)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          productionXlsxRequest({
            rows,
            columns: builder.columns,
            farmName,
            filtersSummary: productionFiltersSummary(animalCode, mode, range),
            code: animalCode,
            name: animalName,
            animalId,
            mode,
            range,
          }),
        )
      }
      onExportCsv={() =>
        exportReportCsv(columnsCsvRequest(rows, builder.columns, productionFileBase(animalCode, animalId)))
      }
      customContent={
        failure != null ? (
          <LoadFailure
            compact
            title="No se pudo cargar la producción del animal"
            failure={failure}
            onRetry={onRetry}
          />
        ) : undefined
      }
      filterSection={
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2 text-xs">
            <span className="text-content-muted">Modo:</span>
            {ANIMAL_PRODUCTION_MODES.map((m) => {
              const blocked = m.key === 'compare' && !previous;
              return (
                <button
                  key={m.key}
                  type="button"
                  aria-pressed={mode === m.key}
                  disabled={blocked}
                  title={blocked ? 'Necesita al menos 2 lactancias' : undefined}
                  className={`rounded-md border border-edge px-2 py-1 disabled:opacity-50 ${mode === m.key ? 'bg-accent text-white' : ''}`}
                  onClick={() => onMode(m.key)}
                >
                  {m.label}
                </button>
              );
            })}
            {loading && <span className="text-content-muted">Cargando…</span>}
          </div>
          {mode === 'custom' && (
            <div className="flex flex-wrap items-center gap-2 text-xs">
              <label className="flex items-center gap-1">
                Desde:
                <input
                  type="date"
                  className={REPORT_INPUT_CLASS}
                  value={custom.from}
                  onChange={(e) => e.target.value && onCustom({ ...custom, from: e.target.value })}
                />
              </label>
              <label className="flex items-center gap-1">
                Hasta:
                <input
                  type="date"
                  className={REPORT_INPUT_CLASS}
                  value={custom.to}
                  onChange={(e) => e.target.value && onCustom({ ...custom, to: e.target.value })}
                />
              </label>
            </div>
          )}
          <p className="text-xs text-content-muted">
            {rows.length} {compare ? 'puntos DEL' : 'registros'}
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId={moduleId}
            allColumns={allColumns}
            advancedKeys={compare ? undefined : PRODUCTION_ADVANCED_KEYS}
            rows={shown}
            getRowId={productionRowId}
            getSearchText={(r) =>
              'date' in r ? String((r as ProductionRow).date) : `DEL ${(r as LactationComparisonPoint).dim}`
            }
            pageSize={15}
          />
        </div>
      }
    />
  );
}

export default MilkAnimalProductionExportModal;
