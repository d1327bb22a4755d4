import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import { displayDate } from '../services/screenModel';
import {
  CYCLE_STATUS_LABELS,
  CYCLE_STATUS_TONES,
  nextActionLabel,
  type ReproductionCycleStatus,
  type ReproductionDashboardItem,
  type ReproductionEventType,
} from '../services/reproductionTypes';
import { Button, Pill } from './pieces';

const CHECK_RESULT = { positive: 'Positiva', negative: 'Negativa' } as Record<string, string>;

interface Props {
  item: ReproductionDashboardItem;
  onEvent: (item: ReproductionDashboardItem, type: ReproductionEventType) => void;
  onReopen: (item: ReproductionDashboardItem) => void;
}

export function ReproductionCycleCard({ item, onEvent, onReopen }: Props) {
  const { openFicha } = useAnimalFicha();
  const status = item.cycle_status as ReproductionCycleStatus;
  const figures: [string, string][] = [];
  if (item.postpartum_days) figures.push(['Dias postparto', String(item.postpartum_days)]);
  if (item.open_days && item.open_days !== item.postpartum_days)
    figures.push(['Dias abiertos', String(item.open_days)]);
  if (item.last_heat_date) figures.push(['Ultimo celo', displayDate(item.last_heat_date)]);
  if (item.last_service_date) figures.push(['Ultimo servicio', displayDate(item.last_service_date)]);
  if (item.last_check_date) figures.push(['Ultimo chequeo', displayDate(item.last_check_date)]);
  if (item.last_check_result)
    figures.push(['Resultado chequeo', CHECK_RESULT[item.last_check_result] ?? 'Inconclusa']);

  return (
    <article
      data-testid="cycle-card"
      className="flex flex-col gap-3 rounded-xl border border-edge bg-surface-card p-4"
    >
      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          className="text-left text-base font-semibold text-content hover:underline"
          onClick={() => openFicha(item.mother_animal_id, { code: item.mother_code })}
        >
          {item.mother_name || item.mother_code}
        </button>
        <Pill tone={CYCLE_STATUS_TONES[status] ?? 'neutral'}>
          {CYCLE_STATUS_LABELS[status] ?? item.cycle_status}
        </Pill>
        <Pill tone="neutral">{item.species === 'bufalo' ? 'Bufala' : 'Vacuno'}</Pill>
        {item.is_due && <Pill tone="danger">Requiere atencion</Pill>}
      </div>
      <p className="text-sm text-content-muted">
        Codigo {item.mother_code} · Parto {displayDate(item.calving_date)}
      </p>
      {item.next_reproduction_due_date && (
        <p className="text-sm text-content">
          {nextActionLabel(item.next_reproduction_action)} para {displayDate(item.next_reproduction_due_date)}
        </p>
      )}
      {figures.length > 0 && (
        <dl className="grid grid-cols-2 gap-x-4 gap-y-1 text-xs sm:grid-cols-3">
          {figures.map(([label, value]) => (
            <div key={label}>
              <dt className="text-content-muted">{label}</dt>
              <dd className="font-medium text-content">{value}</dd>
            </div>
          ))}
        </dl>
      )}
      <div className="flex flex-wrap gap-2">
        {item.cycle_status === 'cerrada' ? (
          <Button onClick={() => onReopen(item)}>Reabrir ciclo</Button>
        ) : (
          <>
            <Button onClick={() => onEvent(item, 'heat')}>Celo</Button>
            <Button onClick={() => onEvent(item, 'service')}>Servicio</Button>
            <Button onClick={() => onEvent(item, 'pregnancy_check')}>Chequeo</Button>
          </>
        )}
      </div>
    </article>
  );
}
