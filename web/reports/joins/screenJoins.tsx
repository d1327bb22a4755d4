import { useMemo, useState } from 'react';
import type { AnimalReproductionMetrics } from '@/core/reproduction/animalReproductionMetrics';
import type { ReportColumn } from '../reportTypes';
import { formatReportDate } from '../template/reportDates';
import {
  loadActiveTreatmentCounts,
  loadAnimalLoteStatus,
  loadCalvingMetrics,
  loadLastWeights,
  type LastWeight,
  type LoteStatus,
} from './joinLoaders';
import { getJoinValue, useJoinColumns, type JoinColumnSpec, type JoinResults } from './useJoinColumns';

/** One join a screen offers in its export dialog: its check box and the columns it adds. */
export interface ReportJoinOffer<Row> {
  key: string;
  label: string;
  rowKey: (row: Row) => string | null | undefined;
  loader: (ids: string[]) => Promise<Map<string, unknown>>;
  columns: (results: JoinResults) => ReportColumn<Row>[];
}

type RowKey<Row> = (row: Row) => string | null | undefined;

const lookUp = <Row, T>(results: JoinResults, key: string, rowKey: RowKey<Row>, row: Row) =>
  getJoinValue(results, key, rowKey(row)) as T | undefined;

/** The running treatments of the row's animal: "Trat. Activos". */
export function activeTreatmentsJoin<Row>(rowKey: RowKey<Row>, label: string): ReportJoinOffer<Row> {
  return {
    key: 'activeTx',
    label,
    rowKey,
    loader: loadActiveTreatmentCounts,
    columns: (results) => [
      {
        key: '_active_tx',
        header: 'Trat. Activos',
        width: '70px',
        align: 'right',
        format: (_v, row) => lookUp<Row, number>(results, 'activeTx', rowKey, row) ?? '—',
      },
    ],
  };
}

/** The mother's lot and vital status. */
export function motherLoteJoin<Row>(rowKey: RowKey<Row>): ReportJoinOffer<Row> {
  const of = (results: JoinResults, row: Row) => lookUp<Row, LoteStatus>(results, 'motherLote', rowKey, row);
  return {
    key: 'motherLote',
    label: 'Lote + estado vital de la madre (+1 query)',
    rowKey,
    loader: loadAnimalLoteStatus,
    columns: (results) => [
      {
        key: '_mother_lote',
        header: 'Lote Madre',
        width: '90px',
        format: (_v, row) => of(results, row)?.current_lote || '—',
      },
      {
        key: '_mother_status',
        header: 'Est. Vital',
        width: '70px',
        format: (_v, row) => of(results, row)?.status || '—',
      },
    ],
  };
}

/** The mother's calvings and average days between them, from the active farm's cycles. */
export function calvingMetricsJoin<Row>(
  rowKey: RowKey<Row>,
  haciendaId: string | null,
): ReportJoinOffer<Row> {
  const of = (results: JoinResults, row: Row) =>
    lookUp<Row, AnimalReproductionMetrics>(results, 'calvingMetrics', rowKey, row);
  return {
    key: 'calvingMetrics',
    label: 'Métricas históricas: días entre partos y N.º de partos (+1 query)',
    rowKey,
    loader: (ids) => loadCalvingMetrics(ids, haciendaId),
    columns: (results) => [
      {
        key: '_ici_days_avg',
        header: 'Días entre partos',
        width: '64px',
        align: 'right',
        format: (_v, row) => of(results, row)?.iciDaysAvg ?? '—',
      },
      {
        key: '_parity',
        header: 'N.º de partos',
        width: '54px',
        align: 'right',
        format: (_v, row) => of(results, row)?.parity ?? '—',
      },
    ],
  };
}

/** The calf's newest recorded weight and its date. */
export function lastWeighingJoin<Row>(rowKey: RowKey<Row>): ReportJoinOffer<Row> {
  const of = (results: JoinResults, row: Row) =>
    lookUp<Row, LastWeight>(results, 'lastWeighing', rowKey, row);
  return {
    key: 'lastWeighing',
    label: 'Último pesaje real del becerro (+1 query)',
    rowKey,
    loader: loadLastWeights,
    columns: (results) => [
      {
        key: '_last_weight',
        header: 'Últ. Peso',
        width: '70px',
        align: 'right',
        format: (_v, row) => {
          const last = of(results, row);
          return last ? `${last.weight} kg` : '—';
        },
      },
      {
        key: '_last_weight_date',
        header: 'Fecha Peso',
        width: '72px',
        format: (_v, row) => {
          const last = of(results, row);
          return last?.date ? formatReportDate(last.date) : '—';
        },
      },
    ],
  };
}

/**
 * The joins a screen offers, switched on by the user: their check boxes' state, and the columns
 * of the switched-on ones filled from one load per distinct set of rows.
 */
export function useReportJoins<Row>(rows: readonly Row[], offers: readonly ReportJoinOffer<Row>[]) {
  const [enabled, setEnabled] = useState<Record<string, boolean>>({});
  const flags = offers.map((offer) => (enabled[offer.key] ? '1' : '0')).join('');
  // The specs stay the same list while no flag changes, so re-rendering never reloads.
  const specs = useMemo<JoinColumnSpec<Row>[]>(
    () =>
      offers.map((offer) => ({
        key: offer.key,
        enabled: Boolean(enabled[offer.key]),
        rowKey: offer.rowKey,
        loader: offer.loader,
      })),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [flags],
  );
  const results = useJoinColumns(rows, specs);
  const columns = offers.filter((offer) => enabled[offer.key]).flatMap((offer) => offer.columns(results));
  const toggles = (
    <div className="space-y-1" data-testid="report-joins">
      {offers.map((offer) => (
        <label key={offer.key} className="flex items-center gap-2 text-sm">
          <input
            type="checkbox"
            checked={Boolean(enabled[offer.key])}
            onChange={(e) => setEnabled((now) => ({ ...now, [offer.key]: e.target.checked }))}
          />
          {offer.label}
        </label>
      ))}
    </div>
  );
  return { columns, toggles, results };
}

/** The check-box labels of the treatment join, by screen. */
export const ACTIVE_TREATMENTS_LABELS = {
  fattening: 'Incluir tratamientos activos (+1 query)',
  reproduction: 'Tratamientos activos de la madre (+1 query)',
} as const;

const field =
  (name: string) =>
  (row: unknown): string | null => {
    const value = (row as Record<string, unknown> | null)?.[name];
    return typeof value === 'string' ? value : null;
  };

/** What the fattening list offers: the running treatments of each fattening animal's herd animal. */
export const fatteningReportJoins = <Row,>(): ReportJoinOffer<Row>[] => [
  activeTreatmentsJoin<Row>(field('animal_uuid'), ACTIVE_TREATMENTS_LABELS.fattening),
];

/** What the reproduction list offers about each cycle's mother. */
export const reproductionReportJoins = <Row,>(haciendaId: string | null): ReportJoinOffer<Row>[] => [
  activeTreatmentsJoin<Row>(field('mother_animal_id'), ACTIVE_TREATMENTS_LABELS.reproduction),
  motherLoteJoin<Row>(field('mother_animal_id')),
  calvingMetricsJoin<Row>(field('mother_animal_id'), haciendaId),
];

/** What the weaning list offers about each calf. */
export const weaningReportJoins = <Row,>(): ReportJoinOffer<Row>[] => [
  lastWeighingJoin<Row>(field('child_animal_id')),
];
