import { farmClockDate, farmZoneOption } from '@/platform/bridge';
import { lazy, Suspense, useEffect, useMemo, useState } from 'react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import type { ModuleScreenProps } from '@/modules/moduleDescriptor';
import { FirstStepsChecklist } from '../checklist/FirstStepsChecklist';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { useSituationRoomData } from '../data/useSituationRoomData';
import type { SituationKpiPeriod, SituationRankingRow } from '../data/situationTypes';
import {
  ALERT_LABELS,
  KPI_LABELS,
  RANKING_LABELS,
  SITUATION_KPI_PERIOD_LABELS,
  SITUATION_KPI_PERIODS,
} from '../settings/situationLabels';
import {
  DEFAULT_SITUATION_ROOM_CONFIG,
  loadSituationRoomConfig,
  normalizeSituationRoomConfig,
  type SituationOpMode,
  type SituationRoomConfig,
} from '../settings/situationRoomConfig';
import {
  AlertCard,
  AlertCardSkeleton,
  EmptyState,
  KpiCard,
  KpiCardSkeleton,
  RankingCard,
  RankingCardSkeleton,
} from './SituationCards';
import { SR_ICONS, type SituationIconName } from './situationIcons';
import {
  ALERT_TARGETS,
  countPendingAlerts,
  formatUpdatedAgo,
  greetingFor,
  isVisibleInMode,
  KPI_TARGETS,
  primaryOwnerOf,
  rankingKeysForMode,
  rankingTargetModule,
  readStoredPeriod,
  SITUATION_ALERT_KEYS,
  SITUATION_KPI_KEYS,
  storePeriod,
  writeHealthNavHint,
} from './situationScreenRules';
import './situationRoom.css';

// Its code is fetched on the dialog's first opening only.
const ReportGeneratorModal = lazy(() =>
  import('../reports/ReportGeneratorModal').then((m) => ({ default: m.ReportGeneratorModal })),
);

const ALERT_ICONS: Record<string, SituationIconName> = {
  treatments_overdue: 'syringe',
  cows_open_no_heat: 'heart',
  pregnancy_no_diagnosis: 'calendar',
  animals_no_weighing: 'scale',
  documents_expiring: 'document',
  mortality_30d: 'skull',
};

const MODES: { mode: SituationOpMode; label: string; icon: SituationIconName }[] = [
  { mode: 'lecheria', label: 'Lechería', icon: 'drop' },
  { mode: 'ceba', label: 'Ceba', icon: 'cow' },
  { mode: 'mixto', label: 'Todo', icon: 'grid' },
];

const isOn = (switches: Record<string, unknown>, key: string) => switches[key] === true;

/** The header's day and hour, on the farm's clock. */
const dateLine = (moment: Date) =>
  new Intl.DateTimeFormat('es-VE', {
    weekday: 'short',
    day: '2-digit',
    month: 'short',
    hour: '2-digit',
    minute: '2-digit',
    ...farmZoneOption(),
  }).format(moment);

function LayerHead({
  eyebrow,
  title,
  count,
  right,
}: {
  eyebrow: string;
  title: string;
  count?: string;
  right?: React.ReactNode;
}) {
  return (
    <div className="sr-layer-head">
      <span className="sr-eyebrow">{eyebrow}</span>
      <h2>{title}</h2>
      {count && <span className="sr-layer-count">{count}</span>}
      {right && <span className="sr-layer-right">{right}</span>}
    </div>
  );
}

/** The home dashboard: what needs attention today, the herd's indicators and its rankings. */
export default function SituationRoom({ onNavigate }: ModuleScreenProps) {
  const { activeHacienda } = useHacienda();
  const { openFicha } = useAnimalFicha();
  const [config, setConfig] = useState<SituationRoomConfig>(DEFAULT_SITUATION_ROOM_CONFIG);
  const [opMode, setOpMode] = useState<SituationOpMode>('mixto');
  const [kpiPeriod, setKpiPeriod] = useState<SituationKpiPeriod>(readStoredPeriod);
  const [reportsOpen, setReportsOpen] = useState(false);
  const [reportsLoaded, setReportsLoaded] = useState(false);
  const [now, setNow] = useState(() => new Date());
  const primaryOwner = primaryOwnerOf(activeHacienda?.nombre);
  const { state, refresh } = useSituationRoomData({ primaryOwner, kpiPeriod });

  useEffect(() => {
    let alive = true;
    void loadSituationRoomConfig().then((loaded) => {
      if (!alive) return;
      const normal = normalizeSituationRoomConfig(loaded);
      setConfig(normal);
      setOpMode(normal.default_op_mode);
    });
    return () => {
      alive = false;
    };
  }, []);

  useEffect(() => {
    const timer = window.setInterval(() => setNow(new Date()), 60_000);
    return () => window.clearInterval(timer);
  }, []);

  const choosePeriod = (period: SituationKpiPeriod) => {
    setKpiPeriod(period);
    storePeriod(period);
  };

  const enabledAlerts = useMemo(() => SITUATION_ALERT_KEYS.filter((k) => isOn(config.alerts, k)), [config]);
  const visibleKpis = SITUATION_KPI_KEYS.filter((k) => config.kpis[k] && isVisibleInMode(k, opMode));
  const visibleRankings = rankingKeysForMode(opMode).filter((k) => isOn(config.rankings, k));
  const ready = state.status === 'ready' ? state.data : null;

  const openAlert = (key: string) => {
    if (key === 'treatments_overdue') writeHealthNavHint();
    onNavigate(ALERT_TARGETS[key as keyof typeof ALERT_TARGETS]);
  };
  const openRow = (row: SituationRankingRow) => {
    if (row.animalId) openFicha(row.animalId, { code: row.code });
  };

  return (
    <div className="sr-root" data-testid="situation-room" data-op-mode={opMode}>
      <div className="sr-topbar">
        <div className="sr-greeting">
          <strong>{greetingFor(farmClockDate(now))}</strong>
          <span data-testid="sr-date-line">
            {dateLine(now)}
            {activeHacienda && ` • ${activeHacienda.nombre}`}
            {ready && ready.context.activeAnimals > 0 && ` • ${ready.context.activeAnimals} cabezas`}
          </span>
        </div>
        <div className="sr-spacer" />
        <div role="tablist" aria-label="Modo de operación" className="sr-toggle">
          {MODES.map(({ mode, label, icon }) => {
            const Icon = SR_ICONS[icon];
            return (
              <button
                key={mode}
                type="button"
                role="tab"
                aria-selected={opMode === mode}
                onClick={() => setOpMode(mode)}
              >
                <Icon size={14} /> {label}
              </button>
            );
          })}
        </div>
        <button
          type="button"
          className="sr-icon-button"
          title="Informes"
          aria-label="Informes"
          onClick={() => {
            setReportsLoaded(true);
            setReportsOpen(true);
          }}
        >
          <SR_ICONS.document />
        </button>
        <button
          type="button"
          className="sr-icon-button"
          title="Refrescar"
          aria-label="Refrescar"
          onClick={() => void refresh()}
        >
          <SR_ICONS.refresh />
        </button>
      </div>

      <div className="sr-body">
        {ready && ready.context.totalAnimals === 0 && <FirstStepsChecklist onNavigate={onNavigate} />}

        {config.layers.alerts && (
          <section aria-label="Atención">
            <LayerHead
              eyebrow="01 · Atención"
              title="Requiere acción hoy"
              count={ready ? `· ${countPendingAlerts(ready, enabledAlerts)} pendientes` : undefined}
              right={ready ? `Actualizado ${formatUpdatedAgo(ready.context.lastUpdated, now)}` : undefined}
            />
            {state.status === 'loading' && (
              <div className="sr-alerts">
                {Array.from({ length: 6 }, (_, i) => (
                  <AlertCardSkeleton key={i} />
                ))}
              </div>
            )}
            {state.status === 'error' && (
              <LoadFailure
                title="No se pudo cargar la Sala de Situación"
                failure={state.failure}
                onRetry={refresh}
              />
            )}
            {ready &&
              (enabledAlerts.length === 0 ? (
                <EmptyState
                  icon={<SR_ICONS.target />}
                  title="Sin alertas configuradas"
                  text="Activá alertas en Ajustes → Situation Room."
                />
              ) : (
                <div className="sr-alerts">
                  {enabledAlerts.map((key) => {
                    const alert = ready.alerts[key];
                    if (!alert) return null;
                    const Icon = SR_ICONS[ALERT_ICONS[key]!];
                    return (
                      <AlertCard
                        key={key}
                        data={alert}
                        icon={<Icon />}
                        title={ALERT_LABELS[key].title}
                        onClick={() => openAlert(key)}
                      />
                    );
                  })}
                </div>
              ))}
          </section>
        )}

        {config.layers.kpis && (
          <section aria-label="Negocio">
            <LayerHead
              eyebrow="02 · Negocio"
              title="KPIs del hato"
              count={`· ${SITUATION_KPI_PERIOD_LABELS[kpiPeriod]}`}
              right={
                <span role="group" aria-label="Ventana de tiempo de KPIs" className="sr-periods">
                  <span>Período</span>
                  {SITUATION_KPI_PERIODS.map((p) => (
                    <button
                      key={p}
                      type="button"
                      aria-pressed={kpiPeriod === p}
                      onClick={() => choosePeriod(p)}
                    >
                      {SITUATION_KPI_PERIOD_LABELS[p]}
                    </button>
                  ))}
                </span>
              }
            />
            {state.status === 'loading' && (
              <div className="sr-kpis" style={{ '--sr-kpi-cols': 3 } as React.CSSProperties}>
                <KpiCardSkeleton />
                <KpiCardSkeleton />
                <KpiCardSkeleton />
              </div>
            )}
            {ready &&
              (visibleKpis.length === 0 ? (
                <EmptyState
                  title="Sin KPIs para este modo"
                  text="Cambia de modo de operación o activá más KPIs en Ajustes → Situation Room."
                />
              ) : (
                <div
                  className="sr-kpis"
                  style={{ '--sr-kpi-cols': visibleKpis.length } as React.CSSProperties}
                >
                  {visibleKpis.map((key) => {
                    const kpi = ready.kpis[key];
                    if (!kpi) return null;
                    return (
                      <KpiCard
                        key={key}
                        data={kpi}
                        title={KPI_LABELS[key].title}
                        onClick={() => onNavigate(KPI_TARGETS[key])}
                      />
                    );
                  })}
                </div>
              ))}
          </section>
        )}

        {config.layers.rankings && (
          <section aria-label="Animales">
            <LayerHead eyebrow="03 · Animales" title="Destacan / preocupan" right="top 7 por categoría" />
            {state.status === 'loading' && (
              <div className="sr-rankings">
                <RankingCardSkeleton />
                <RankingCardSkeleton />
                <RankingCardSkeleton />
              </div>
            )}
            {ready &&
              (visibleRankings.length === 0 ? (
                <EmptyState
                  title="Sin rankings para este modo"
                  text="Cambia de modo de operación o activá más rankings en Ajustes → Situation Room."
                />
              ) : (
                <div className="sr-rankings">
                  {visibleRankings.map((key) => {
                    const ranking = ready.rankings[key];
                    if (!ranking) return null;
                    return (
                      <RankingCard
                        key={key}
                        data={ranking}
                        title={RANKING_LABELS[key].title}
                        hint={RANKING_LABELS[key].hint}
                        onRowClick={openRow}
                        onSeeAll={() => onNavigate(rankingTargetModule(key))}
                      />
                    );
                  })}
                </div>
              ))}
          </section>
        )}
      </div>

      {reportsLoaded && reportsOpen && (
        <Suspense fallback={null}>
          <ReportGeneratorModal onClose={() => setReportsOpen(false)} />
        </Suspense>
      )}
    </div>
  );
}
