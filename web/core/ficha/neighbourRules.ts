import type {
  FichaCebaAnimal,
  FichaCebaWeighing,
  FichaFamily,
  FichaFamilyMember,
  FichaMilkWeighing,
  FichaTreatment,
} from './fichaNeighbours';
import type { FichaTone } from './fichaTabs';
import { addDays, farmToday } from '@/platform/bridge';
import { daysSince } from './weighings';

/** Badge of a clinical treatment's state; an unknown state reads as running. */
export function treatmentBadge(estado: string): { label: string; tone: FichaTone } {
  if (estado === 'completado') return { label: 'Completado', tone: 'success' };
  if (estado === 'suspendido') return { label: 'Suspendido', tone: 'danger' };
  return { label: 'Activo', tone: 'warning' };
}

/** Running treatments apart from the rest, which count as completed whatever their state. */
export function splitTreatments(treatments: readonly FichaTreatment[]) {
  const active = treatments.filter((t) => t.estado === 'activo');
  const others = treatments.filter((t) => t.estado !== 'activo');
  return { active, others };
}

export const CYCLE_STATUS_LABELS: Record<string, string> = {
  postparto: 'Postparto',
  apta_servicio: 'Apta Servicio',
  en_celo: 'En Celo',
  servida: 'Servida',
  chequeo_pendiente: 'Chequeo Pendiente',
  prenada: 'Preñada',
  abierta: 'Abierta',
  cerrada: 'Cerrada',
};

export const PREGNANCY_STATE_LABELS: Record<string, string> = {
  open: 'Abierta',
  suspected: 'Sospechada',
  confirmed: 'Confirmada',
  loss: 'Pérdida',
  unknown: 'Desconocido',
};

/** Badge of a registered pregnancy: label and colour (a CSS colour or a theme tone). */
export function pregnancyBadge(status: string): {
  label: string;
  color?: string;
  tone?: FichaTone | 'accent';
} {
  switch (status) {
    case 'active':
      return { label: 'En curso', color: '#2E7D32' };
    case 'parto':
      return { label: 'Parto', tone: 'accent' };
    case 'perdida':
      return { label: 'Pérdida', color: '#CF222E' };
    case 'replaced':
      return { label: 'Corregida', tone: 'dim' };
    default:
      return { label: status, tone: 'dim' };
  }
}

/** What a cycle event reads as in its cycle's card. */
export function cycleEventText(event: {
  event_type: string;
  service_mode: string | null;
  pregnancy_check_result: string | null;
}): string {
  switch (event.event_type) {
    case 'heat':
      return 'Celo';
    case 'service':
      return event.service_mode ? `Servicio (${event.service_mode})` : 'Servicio';
    case 'pregnancy_check':
      return `Chequeo: ${event.pregnancy_check_result ?? ''}`;
    case 'pregnancy_loss':
      return 'Pérdida';
    default:
      return event.event_type;
  }
}

/** The days between calvings above the species' limit read in red. */
export function calvingIntervalTooLong(days: number | null, species: string | null | undefined): boolean {
  if (days === null) return false;
  return days > ((species || 'vacuno') === 'bufalo' ? 430 : 395);
}

export const WEANING_LABELS: Record<string, string> = {
  pending: 'Pendiente',
  due: 'Por vencer',
  overdue: 'Vencido',
  completed: 'Completado',
  cancelled: 'Cancelado',
  ineligible: 'No aplica',
};

export function weaningTone(status: string): FichaTone {
  if (status === 'completed') return 'success';
  if (status === 'overdue') return 'danger';
  return 'warning';
}

/** The fattening summary's figures: days in fattening, current weight and daily gain. */
export function cebaFigures(
  record: Pick<FichaCebaAnimal, 'entry_date' | 'entry_weight'>,
  weighings: readonly Pick<FichaCebaWeighing, 'weight'>[],
  now: Date = new Date(),
): { days: number | null; weight: number | null; gain: number | null } {
  const days = record.entry_date ? daysSince(record.entry_date, now) : null;
  const newest = weighings[0]?.weight;
  const weight = typeof newest === 'number' && Number.isFinite(newest) ? newest : record.entry_weight;
  const gain =
    days !== null && days > 0 && weight !== null && weight !== undefined
      ? (weight - (record.entry_weight ?? 0)) / days
      : null;
  return { days, weight: weight ?? null, gain };
}

/** The 30-day window of the production section, in the farm's days. */
export function productionWindow(now: Date = new Date()): { from: string; to: string } {
  const today = farmToday(now);
  return { from: addDays(today, -30), to: today };
}

/** Average and peak litres of the window's weighings; the earlier weighing wins a tie. */
export function productionFigures(weighings: readonly FichaMilkWeighing[]): {
  average: number;
  peak: FichaMilkWeighing | null;
} {
  let sum = 0;
  let peak: FichaMilkWeighing | null = null;
  for (const w of weighings) {
    const liters = w.total_liters ?? 0;
    sum += liters;
    if (!peak || liters > (peak.total_liters ?? 0)) peak = w;
  }
  return { average: weighings.length ? sum / weighings.length : 0, peak };
}

export interface FamilyGroups {
  mother: FichaFamilyMember | null;
  father: FichaFamilyMember | null;
  grandparents: FichaFamilyMember[];
  calves: FichaFamilyMember[];
  grandchildren: FichaFamilyMember[];
}

/** Parents, grandparents, calves and grandchildren of a family as the record groups them. */
export function familyGroups(family: FichaFamily | null): FamilyGroups {
  const ancestors = family?.ancestors ?? [];
  const descendants = family?.descendants ?? [];
  return {
    mother: ancestors.find((m) => m.relation === 'mother' && m.depth === 1) ?? null,
    father: ancestors.find((m) => m.relation === 'father' && m.depth === 1) ?? null,
    grandparents: ancestors.filter((m) => m.depth === 2),
    calves: descendants.filter((m) => m.depth === 1),
    grandchildren: descendants.filter((m) => m.depth === 2),
  };
}
