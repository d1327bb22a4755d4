import { useState } from 'react';
import { useToast } from '@/ui/notices/useToast';
import { ToastContainer } from '@/ui/notices/ToastContainer';
import { computeAnimalReproductionMetrics } from '@/core/reproduction/animalReproductionMetrics';
import { useAnimalFicha } from '../animalFichaContext';
import {
  useFichaNeighbours,
  type FichaCycle,
  type FichaCycleEvent,
  type FichaCycleEventType,
  type FichaDashboardItem,
  type FichaPalpation,
  type FichaPregnancy,
} from '../fichaNeighbours';
import { formatFichaDate } from '../formatFichaDate';
import { BUTTON, EmptyText, Placeholders, TONE_TEXT } from '../fichaUi';
import {
  calvingIntervalTooLong,
  CYCLE_STATUS_LABELS,
  cycleEventText,
  PREGNANCY_STATE_LABELS,
  pregnancyBadge,
} from '../neighbourRules';
import { useFichaLoad } from '../useFichaLoad';
import { LoadFailure } from '@/ui/notices/LoadFailure';

interface ReproductionData {
  cycles: FichaCycle[];
  events: FichaCycleEvent[];
  items: FichaDashboardItem[];
  pregnancies: FichaPregnancy[];
  palpations: FichaPalpation[];
}

const NONE: ReproductionData = { cycles: [], events: [], items: [], pregnancies: [], palpations: [] };
const GREEN = '#2E7D32';
const RED = '#CF222E';

/** A female's palpations, pregnancies, productive summary and cycles, with the cycle buttons. */
export function ReproduccionSection({ animalId, birthDate }: { animalId: string; birthDate: string | null }) {
  const { reproduction } = useFichaNeighbours();
  const { navigateToModule } = useAnimalFicha();
  const toast = useToast();
  const [chosen, setChosen] = useState<{ item: FichaDashboardItem; type: FichaCycleEventType } | null>(null);
  const { data, failure, reload } = useFichaLoad<ReproductionData>(async () => {
    if (!reproduction) return NONE;
    const [history, pregnancies, palpations] = await Promise.all([
      reproduction.loadReproductionHistoryForAnimal(animalId, { includeDashboardItems: true }),
      reproduction.loadPregnancyHistory(animalId),
      reproduction.loadPalpationHistory(animalId),
    ]);
    return {
      cycles: history.cycles,
      events: history.events,
      items: history.dashboardItems ?? [],
      pregnancies,
      palpations,
    };
  }, animalId);

  if (failure != null)
    return (
      <LoadFailure
        compact
        title="No se pudo cargar la reproducción del animal"
        failure={failure}
        onRetry={reload}
      />
    );
  if (!data) return <Placeholders count={2} />;
  const { cycles, events, items, pregnancies, palpations } = data;
  if (cycles.length === 0 && pregnancies.length === 0 && palpations.length === 0) {
    return (
      <EmptyText
        title="Sin datos reproductivos"
        text="No se han registrado ciclos, preñeces ni palpaciones para este animal."
      />
    );
  }
  const Modal = reproduction?.ReproductionEventModal;

  return (
    <div className="space-y-4">
      {palpations.length > 0 && (
        <div>
          <h4 className="mb-2 text-sm font-semibold">Bitácora de Palpaciones ({palpations.length})</h4>
          <ul className="divide-y divide-edge rounded-xl border border-edge text-sm">
            {palpations.map((p) => (
              <li key={p.id} className="flex items-center justify-between px-3 py-2">
                <span>{formatFichaDate(p.palpation_date)}</span>
                {p.result === 'prenada' ? (
                  <span className="rounded-full bg-content/5 px-2 py-0.5 text-xs" style={{ color: GREEN }}>
                    Preñada{p.gestation_months !== null ? ` · ${p.gestation_months}m` : ''}
                  </span>
                ) : (
                  <span className={`rounded-full bg-content/5 px-2 py-0.5 text-xs ${TONE_TEXT.dim}`}>
                    Vacía
                  </span>
                )}
              </li>
            ))}
          </ul>
        </div>
      )}
      {pregnancies.length > 0 && (
        <div>
          <h4 className="mb-2 text-sm font-semibold">Historial de Preñeces ({pregnancies.length})</h4>
          <div className="space-y-2">
            {pregnancies.map((p) => {
              const badge = pregnancyBadge(p.status);
              return (
                <div key={p.id} className="rounded-xl border border-edge p-3 text-sm">
                  <div className="flex items-center justify-between gap-2">
                    <span>Servicio: {formatFichaDate(p.service_date)}</span>
                    <span
                      className={`rounded-full bg-content/5 px-2 py-0.5 text-xs ${badge.tone ? TONE_TEXT[badge.tone] : ''}`}
                      style={badge.color ? { color: badge.color } : undefined}
                    >
                      {badge.label}
                    </span>
                  </div>
                  <p className="text-content-dim">
                    Parto estimado: {formatFichaDate(p.expected_calving_date)}
                  </p>
                  {p.sire_label && <p className="text-content-dim">Toro: {p.sire_label}</p>}
                  {p.notes && <p className="break-words italic text-content-dim">{p.notes}</p>}
                </div>
              );
            })}
          </div>
        </div>
      )}
      {cycles.length > 0 && <ProductiveSummary cycles={cycles} birthDate={birthDate} />}
      {cycles.length > 0 && (
        <div>
          <div className="mb-2 flex items-center justify-between">
            <h4 className="text-sm font-semibold">Ciclos Reproductivos ({cycles.length})</h4>
            <button type="button" className={BUTTON} onClick={() => navigateToModule('reproduction')}>
              Ver módulo
            </button>
          </div>
          <div className="space-y-2">
            {cycles.map((cycle) => {
              const closed = cycle.cycle_status === 'cerrada';
              const item = items.find((i) => i.id === cycle.id);
              return (
                <div
                  key={cycle.id}
                  className="rounded-xl border border-edge p-3 text-sm"
                  data-testid="cycle-card"
                >
                  <div className="flex flex-wrap items-center justify-between gap-2">
                    <span>
                      <span className="font-medium">Parto: {formatFichaDate(cycle.calving_date)}</span>
                      <span className="ml-2 text-content-dim">
                        {cycle.species === 'bufalo' ? 'Búfala' : 'Vaca'}
                      </span>
                    </span>
                    <span
                      className={`rounded-full bg-content/5 px-2 py-0.5 text-xs ${closed ? TONE_TEXT.muted : TONE_TEXT.accent}`}
                    >
                      {CYCLE_STATUS_LABELS[cycle.cycle_status] ?? cycle.cycle_status}
                    </span>
                  </div>
                  <p className="text-content-dim">
                    Preñez: {PREGNANCY_STATE_LABELS[cycle.pregnancy_status] ?? cycle.pregnancy_status} · Días
                    abiertos: {cycle.open_days ?? '—'}
                    {cycle.next_heat_due_date &&
                      ` · Próx. celo: ${formatFichaDate(cycle.next_heat_due_date)}`}
                  </p>
                  <ul className="mt-1 space-y-0.5">
                    {events
                      .filter((e) => e.cycle_id === cycle.id)
                      .map((e) => (
                        <li key={e.id} className="flex justify-between gap-2">
                          <span>{cycleEventText(e)}</span>
                          <span className="text-content-dim">{formatFichaDate(e.event_date)}</span>
                        </li>
                      ))}
                  </ul>
                  {!closed && item && Modal && (
                    <div className="mt-2 flex gap-2">
                      {(
                        [
                          ['heat', 'Celo'],
                          ['service', 'Servicio'],
                          ['pregnancy_check', 'Chequeo'],
                        ] as const
                      ).map(([type, label]) => (
                        <button
                          key={type}
                          type="button"
                          className={BUTTON}
                          onClick={() => setChosen({ item, type })}
                        >
                          {label}
                        </button>
                      ))}
                    </div>
                  )}
                </div>
              );
            })}
          </div>
        </div>
      )}
      {chosen && Modal && (
        <Modal
          item={chosen.item}
          initialEventType={chosen.type}
          onClose={() => setChosen(null)}
          onSaved={() => {
            setChosen(null);
            toast.success('Evento registrado');
            reload();
          }}
          onError={(message) => toast.error(message)}
        />
      )}
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}

function ProductiveSummary({ cycles, birthDate }: { cycles: FichaCycle[]; birthDate: string | null }) {
  const metrics = computeAnimalReproductionMetrics(cycles, { birthDate });
  const tooLong = calvingIntervalTooLong(metrics.iciDaysAvg, cycles[0]?.species);
  return (
    <div>
      <h4 className="mb-2 text-sm font-semibold">Resumen Productivo</h4>
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4" data-testid="productive-summary">
        <Metric
          label="N.º de partos"
          help="Cuántas veces ha parido la vaca."
          value={String(metrics.parity)}
        />
        <Metric
          label="Días entre partos"
          help="Promedio de días entre un parto y el siguiente. Meta ~365-395 d en vacuno. Necesita 2 o más partos para calcularse."
          value={metrics.iciDaysAvg === null ? '—' : `${metrics.iciDaysAvg} d`}
          color={tooLong ? RED : undefined}
        />
        <Metric
          label="Vida productiva"
          help="Tiempo transcurrido desde el primer parto hasta hoy."
          value={
            metrics.productiveLifeDays === null ? '—' : `${(metrics.productiveLifeDays / 365).toFixed(1)} a`
          }
        />
        {metrics.firstCalvingAgeMonths !== null && (
          <Metric
            label="Edad 1er parto"
            help="Edad de la vaca (en meses) cuando tuvo su primer parto."
            value={`${metrics.firstCalvingAgeMonths} m`}
          />
        )}
      </div>
    </div>
  );
}

function Metric({
  label,
  help,
  value,
  color,
}: {
  label: string;
  help: string;
  value: string;
  color?: string;
}) {
  return (
    <div className="rounded-xl border border-edge bg-content/[.03] p-3">
      <p className="text-xs text-content-dim" title={help}>
        {label}
      </p>
      <p className="mt-1 text-lg font-semibold" style={color ? { color } : undefined}>
        {value}
      </p>
    </div>
  );
}
