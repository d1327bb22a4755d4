// Rows of the reproduction tables and functions turned into the page's records.
import type {
  NextReproductionAction,
  PregnancyCheckResult,
  PregnancyStatus,
  ReproductionCycle,
  ReproductionCycleStatus,
  ReproductionDashboardItem,
  ReproductionEvent,
  ReproductionEventType,
  ServiceMode,
} from './reproductionTypes';

type Row = Record<string, unknown>;

const text = (value: unknown): string => (value === null || value === undefined ? '' : String(value));
const textOrNull = (value: unknown): string | null =>
  value === null || value === undefined || value === '' ? null : String(value);

// A plain numeric conversion; empty or missing is 0.
function numberOrZero(value: unknown): number {
  if (value === null || value === undefined || value === '') return 0;
  const number = Number(value);
  return Number.isNaN(number) ? 0 : number;
}

export function toReproductionCycle(row: Row | null | undefined): ReproductionCycle {
  const r = row ?? {};
  return {
    id: text(r.id),
    mother_animal_id: text(r.mother_animal_id),
    birth_id: text(r.birth_id),
    species: text(r.species),
    calving_date: text(r.calving_date),
    waiting_period_days: numberOrZero(r.waiting_period_days),
    cycle_status: text(r.cycle_status) as ReproductionCycleStatus,
    pregnancy_status: text(r.pregnancy_status) as PregnancyStatus,
    conception_service_event_id: textOrNull(r.conception_service_event_id),
    conception_date: textOrNull(r.conception_date),
    open_days: numberOrZero(r.open_days),
    postpartum_days: numberOrZero(r.postpartum_days),
    next_heat_due_date: textOrNull(r.next_heat_due_date),
    next_check_due_date: textOrNull(r.next_check_due_date),
    activity_id: textOrNull(r.activity_id),
    activity_task_id: textOrNull(r.activity_task_id),
    notes: textOrNull(r.notes),
    closed_at: textOrNull(r.closed_at),
  };
}

export function toReproductionEvent(row: Row | null | undefined): ReproductionEvent {
  const r = row ?? {};
  return {
    id: text(r.id),
    cycle_id: text(r.cycle_id),
    mother_animal_id: text(r.mother_animal_id),
    event_type: text(r.event_type) as ReproductionEventType,
    event_date: text(r.event_date),
    service_mode: textOrNull(r.service_mode) as ServiceMode | null,
    sire_animal_id: textOrNull(r.sire_animal_id),
    sire_label: textOrNull(r.sire_label),
    pregnancy_check_method: textOrNull(
      r.pregnancy_check_method,
    ) as ReproductionEvent['pregnancy_check_method'],
    pregnancy_check_result: textOrNull(r.pregnancy_check_result) as PregnancyCheckResult | null,
    linked_service_event_id: textOrNull(r.linked_service_event_id),
    notes: textOrNull(r.notes),
    semen_code: textOrNull(r.semen_code),
    semen_breed: textOrNull(r.semen_breed),
    semen_origin: textOrNull(r.semen_origin),
    donor_mother_id: textOrNull(r.donor_mother_id),
    recipient_mother_id: textOrNull(r.recipient_mother_id),
    embryo_code: textOrNull(r.embryo_code),
  };
}

export function toReproductionDashboardItem(row: Row | null | undefined): ReproductionDashboardItem {
  const r = row ?? {};
  const cycle = toReproductionCycle(r);
  const services = Number(r.total_services);
  return {
    ...cycle,
    mother_code: textOrNull(r.mother_code) ?? 'Sin codigo',
    mother_name: textOrNull(r.mother_name),
    mother_status: textOrNull(r.mother_status),
    last_service_date: textOrNull(r.last_service_date),
    last_service_mode: textOrNull(r.last_service_mode) as ServiceMode | null,
    last_heat_date: textOrNull(r.last_heat_date),
    last_check_date: textOrNull(r.last_check_date),
    last_check_result: textOrNull(r.last_check_result) as PregnancyCheckResult | null,
    next_reproduction_due_date:
      textOrNull(r.next_reproduction_due_date) ?? cycle.next_check_due_date ?? cycle.next_heat_due_date,
    next_reproduction_action: textOrNull(r.next_reproduction_action) as NextReproductionAction | null,
    is_due: r.is_due === true,
    total_services: Number.isFinite(services) ? services : 0,
  };
}
