// The objections the event form raises against a cycle, before anything is sent.
import { addDays, daysBetween, farmToday } from '@/platform/bridge/dates';
import type {
  ReproductionAnimal,
  ReproductionDashboardItem,
  ReproductionEventType,
} from './reproductionTypes';

export interface EventEntry {
  eventType: ReproductionEventType;
  eventDate: string;
  lossGestationalAgeDays: string;
}

type CycleFacts = Pick<
  ReproductionDashboardItem,
  | 'calving_date'
  | 'waiting_period_days'
  | 'mother_status'
  | 'last_service_date'
  | 'last_check_result'
  | 'last_check_date'
  | 'last_heat_date'
>;

// Whole calendar days from one date to another.
const daysFrom = (from: string, to: string): number => daysBetween(from.slice(0, 10), to.slice(0, 10));

export function validateReproductionEvent(
  item: CycleFacts,
  entry: EventEntry,
  today: string = farmToday(),
): string[] {
  const objections: string[] = [];
  const { eventType: type, eventDate: date } = entry;
  if (date > today) objections.push('La fecha del evento no puede estar en el futuro.');
  if (item.calving_date && date < item.calving_date) {
    objections.push(`La fecha (${date}) es anterior al parto del ciclo (${item.calving_date}).`);
  }
  const status = (item.mother_status ?? '').toLowerCase();
  if (status && status !== 'activo' && status !== 'active') {
    objections.push(
      `El animal esta en estado "${item.mother_status}". Solo se permiten eventos en animales activos.`,
    );
  }
  if (type === 'service' && item.calving_date && item.waiting_period_days > 0) {
    const minimum = addDays(item.calving_date.slice(0, 10), item.waiting_period_days);
    if (date < minimum) {
      objections.push(
        `Servicio antes del periodo de espera voluntario (VWP ${item.waiting_period_days}d). La fecha minima recomendada es ${minimum}.`,
      );
    }
  }
  if (type === 'pregnancy_check' && !item.last_service_date) {
    objections.push(
      'No hay un servicio registrado en este ciclo. Registra primero el servicio antes del chequeo.',
    );
  }
  if (type === 'pregnancy_check' && item.last_service_date && date < item.last_service_date) {
    objections.push(`El chequeo no puede ser anterior al ultimo servicio (${item.last_service_date}).`);
  }
  if (type === 'pregnancy_loss' && item.last_check_result !== 'positive') {
    objections.push(
      'No hay un chequeo positivo previo en este ciclo. La perdida solo aplica tras una prenez confirmada.',
    );
  }
  if (type === 'pregnancy_loss' && entry.lossGestationalAgeDays.trim() !== '') {
    const age = Number(entry.lossGestationalAgeDays);
    if (!Number.isFinite(age) || age < 0 || age > 320) {
      objections.push('La edad gestacional debe estar entre 0 y 320 dias.');
    }
  }
  if (type === 'heat' && item.last_service_date && date <= item.last_service_date) {
    objections.push(
      `El celo no puede ser anterior o igual al ultimo servicio (${item.last_service_date}). Si hubo un nuevo celo postservicio, registra primero la perdida o un nuevo chequeo negativo.`,
    );
  }
  if (type === 'service' && item.last_check_result === 'positive' && item.last_check_date) {
    objections.push(
      `Hay un chequeo positivo del ${item.last_check_date}. Para registrar un nuevo servicio, antes registra una perdida de preñez.`,
    );
  }
  if (type === 'service' && item.last_heat_date && daysFrom(date, item.last_heat_date) > 1) {
    objections.push(
      `El servicio (${date}) es anterior al ultimo celo (${item.last_heat_date}). El orden natural es celo → servicio.`,
    );
  }
  if (type === 'pregnancy_check' && item.last_service_date) {
    const days = daysFrom(item.last_service_date, date);
    if (days < 25) {
      objections.push(
        `El chequeo es a solo ${days}d del servicio. Los metodos de deteccion (ecografia/PAG) son fiables desde ~28d; antes da falsos negativos.`,
      );
    }
  }
  return objections;
}

/** The category shown under a typed gestational age; none for a text that is not a number. */
export function lossCategory(text: string): string | null {
  if (text.trim() === '') return null;
  const days = Number(text);
  if (!Number.isFinite(days)) return null;
  if (days < 120) return '↳ Categoria: aborto temprano (<120d)';
  if (days <= 260) return '↳ Categoria: aborto tardio (120-260d)';
  return '↳ Categoria: mortinato / cercano al termino (>260d)';
}

export function sireOptionLabel(male: Pick<ReproductionAnimal, 'code' | 'display_name'>): string {
  const name = (male.display_name ?? '').trim();
  return name ? `${male.code} - ${name}` : male.code;
}

export const LOSS_CAUSE_SUGGESTIONS = [
  'Brucella',
  'Leptospira',
  'Neospora',
  'IBR',
  'BVD',
  'Trauma',
  'Nutricional',
  'Estres termico',
  'Genetica',
  'Idiopatica',
  'Otro',
];
