/** The statuses the database gives an expected weaning; the page never derives them. */
export type WeaningStatus = 'pending' | 'due' | 'overdue' | 'completed' | 'cancelled' | 'ineligible';

/** The statuses of a weaning still to be done. */
export const OPEN_WEANING_STATUSES: readonly WeaningStatus[] = ['pending', 'due', 'overdue'];

export const WEANING_STATUS_LABELS: Record<WeaningStatus, string> = {
  pending: 'Pendiente',
  due: 'Por revisar',
  overdue: 'Vencido',
  completed: 'Destetado',
  cancelled: 'Cancelado',
  ineligible: 'No aplica',
};

/** One row of `weaning_events` as the page reads it. */
export interface WeaningEvent {
  id: string;
  birth_id: string;
  child_animal_id: string | null;
  mother_animal_id: string | null;
  child_code: string;
  mother_label: string | null;
  birth_date: string;
  expected_weaning_date: string;
  actual_weaning_date: string | null;
  status: WeaningStatus;
  notes: string | null;
  activity_id: string | null;
  activity_task_id: string | null;
  source: string;
  hacienda_id?: string;
  user_id?: string;
}

/** A board entry: the event with what its birth says and the days worked out on the page. */
export interface WeaningBoardEntry extends WeaningEvent {
  sex: 'Macho' | 'Hembra' | 'Desconocido';
  animal_type: 'Bufalo' | 'Vacuno' | 'Otro';
  birth_date_confidence: string;
  condition: string;
  days_since_birth: number;
  days_until_due: number;
}

export interface AnimalLifecycleSummary {
  birth_date_confidence: string;
  pending_offspring_count: number;
  next_weaning_date: string | null;
  weaning_status: WeaningStatus | null;
  expected_weaning_date: string | null;
  actual_weaning_date: string | null;
  reproduction_status: string | null;
  pregnancy_status: string | null;
  open_days: number | null;
  last_service_date: string | null;
  next_reproduction_due_date: string | null;
}

export interface AnimalWeaningEvents {
  asCalf: WeaningEvent[];
  asMother: WeaningEvent[];
}

export interface WeaningConfig {
  visibilityWindowDays: number;
}
