// The records and value sets that the reproduction screen, its forms and its indicators share.

export const REPRODUCTION_CYCLE_STATUSES = [
  'postparto',
  'apta_servicio',
  'en_celo',
  'servida',
  'chequeo_pendiente',
  'prenada',
  'abierta',
  'cerrada',
] as const;
export type ReproductionCycleStatus = (typeof REPRODUCTION_CYCLE_STATUSES)[number];

export const CYCLE_STATUS_LABELS: Record<ReproductionCycleStatus, string> = {
  postparto: 'Postparto',
  apta_servicio: 'Apta para servicio',
  en_celo: 'En celo',
  servida: 'Servida',
  chequeo_pendiente: 'Chequeo pendiente',
  prenada: 'Prenada',
  abierta: 'Abierta',
  cerrada: 'Cerrada',
};

export type StatusTone = 'neutral' | 'success' | 'warning' | 'accent' | 'purple' | 'danger' | 'muted';

export const CYCLE_STATUS_TONES: Record<ReproductionCycleStatus, StatusTone> = {
  postparto: 'neutral',
  apta_servicio: 'success',
  en_celo: 'warning',
  servida: 'accent',
  chequeo_pendiente: 'warning',
  prenada: 'purple',
  abierta: 'danger',
  cerrada: 'muted',
};

export type PregnancyStatus = 'open' | 'suspected' | 'confirmed' | 'loss' | 'unknown';

export const PREGNANCY_STATUS_LABELS: Record<PregnancyStatus, string> = {
  open: 'Abierta',
  suspected: 'Sospechosa',
  confirmed: 'Confirmada',
  loss: 'Perdida',
  unknown: 'Desconocido',
};

export type ReproductionEventType = 'heat' | 'service' | 'pregnancy_check' | 'pregnancy_loss' | 'cycle_note';
export type ServiceMode = 'natural' | 'ia' | 'te' | 'fiv';
export type PregnancyCheckMethod = 'ultrasound' | 'palpation' | 'pag_blood' | 'pag_milk' | 'other';
export type PregnancyCheckResult = 'positive' | 'negative' | 'inconclusive';
export type NextReproductionAction =
  'vigilar_celo' | 'chequeo_prenez' | 'confirmacion_prenez' | 'preparar_parto';

const NEXT_ACTION_LABELS: Record<NextReproductionAction, string> = {
  vigilar_celo: 'Vigilar celo',
  chequeo_prenez: 'Chequeo de preñez',
  confirmacion_prenez: 'Confirmar preñez',
  preparar_parto: 'Preparar parto',
};

export function nextActionLabel(action: string | null | undefined): string {
  return (action && NEXT_ACTION_LABELS[action as NextReproductionAction]) || 'Seguimiento';
}

export interface ReproductionCycle {
  id: string;
  mother_animal_id: string;
  birth_id: string;
  species: string;
  calving_date: string;
  waiting_period_days: number;
  cycle_status: ReproductionCycleStatus;
  pregnancy_status: PregnancyStatus;
  conception_service_event_id: string | null;
  conception_date: string | null;
  open_days: number;
  postpartum_days: number;
  next_heat_due_date: string | null;
  next_check_due_date: string | null;
  activity_id: string | null;
  activity_task_id: string | null;
  notes: string | null;
  closed_at: string | null;
}

export interface ReproductionEvent {
  id: string;
  cycle_id: string;
  mother_animal_id: string;
  event_type: ReproductionEventType;
  event_date: string;
  service_mode: ServiceMode | null;
  sire_animal_id: string | null;
  sire_label: string | null;
  pregnancy_check_method: PregnancyCheckMethod | null;
  pregnancy_check_result: PregnancyCheckResult | null;
  linked_service_event_id: string | null;
  notes: string | null;
  semen_code: string | null;
  semen_breed: string | null;
  semen_origin: string | null;
  donor_mother_id: string | null;
  recipient_mother_id: string | null;
  embryo_code: string | null;
}

export interface ReproductionDashboardItem extends ReproductionCycle {
  mother_code: string;
  mother_name: string | null;
  mother_status: string | null;
  last_service_date: string | null;
  last_service_mode: ServiceMode | null;
  last_heat_date: string | null;
  last_check_date: string | null;
  last_check_result: PregnancyCheckResult | null;
  next_reproduction_due_date: string | null;
  next_reproduction_action: NextReproductionAction | null;
  is_due: boolean;
  total_services: number;
}

export interface ReproductionAnimal {
  id: string;
  code: string;
  display_name: string | null;
  animal_type: string;
  sex: string | null;
  status: string | null;
  birth_date: string | null;
  species: 'bufalo' | 'vacuno';
}

export interface ReproductionEventInput {
  cycleId: string;
  motherAnimalId?: string | null;
  eventType: ReproductionEventType;
  eventDate: string;
  serviceMode?: ServiceMode | null;
  sireAnimalId?: string | null;
  sireLabel?: string | null;
  pregnancyCheckMethod?: PregnancyCheckMethod | null;
  pregnancyCheckResult?: PregnancyCheckResult | null;
  linkedServiceEventId?: string | null;
  notes?: string | null;
  semenCode?: string | null;
  semenBreed?: string | null;
  semenOrigin?: string | null;
  donorMotherId?: string | null;
  recipientMotherId?: string | null;
  embryoCode?: string | null;
  lossGestationalAgeDays?: number | null;
  lossCause?: string | null;
  lossTreatment?: string | null;
}

export interface RegisteredReproductionEvent {
  cycle: ReproductionCycle;
  event: ReproductionEvent;
}

export interface ReproductionHistory {
  cycles: ReproductionCycle[];
  events: ReproductionEvent[];
  hasMore: boolean;
  limit: number;
  dashboardItems?: ReproductionDashboardItem[];
}

export interface ReopenCycleResult {
  cycle_id: string;
  reopened: boolean;
  previous_closed_at: string | null;
  reason?: unknown;
  message?: string;
}

/** A cycle is closed by its status or by its closing time, whichever the row shows. */
export const isClosedCycle = (item: Pick<ReproductionCycle, 'cycle_status' | 'closed_at'>) =>
  item.cycle_status === 'cerrada' || Boolean(item.closed_at);
