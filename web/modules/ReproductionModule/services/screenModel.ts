// What the reproduction screen derives from one load: the open cycles, the three female lists,
// their rows' wording, labels and filters. Pure, so each load is folded once.
import { daysBetween } from '@/platform/bridge/dates';
import type { LatestPalpation, PalpationLogEntry, PregnancyRecord } from './palpationService';
import type { ReproductionPopulationStats } from './reproductionPopulationStats';
import {
  CYCLE_STATUS_LABELS,
  type ReproductionAnimal,
  type ReproductionCycleStatus,
  type ReproductionDashboardItem,
} from './reproductionTypes';

export type BadgeTone = 'near' | 'prenada' | 'vacia' | 'neutral';

export interface FemaleRow {
  animal: ReproductionAnimal;
  detail: string;
  badge: string;
  tone: BadgeTone;
}

const isOpenItem = (item: ReproductionDashboardItem) => item.cycle_status !== 'cerrada' && !item.closed_at;

export function counted(count: number, singular: string, plural: string): string {
  return `${count} ${count === 1 ? singular : plural}`;
}

function localMidnight(text: string): Date {
  const [year, month, day] = text.slice(0, 10).split('-').map(Number);
  return new Date(year, month - 1, day);
}

const DISPLAY = new Intl.DateTimeFormat('es-VE', { day: '2-digit', month: 'short', year: 'numeric' });

export function displayDate(text: string | null | undefined): string {
  return text ? DISPLAY.format(localMidnight(text)) : '--';
}

export function openCycleByMother(items: readonly ReproductionDashboardItem[]) {
  const open = new Map<string, ReproductionDashboardItem>();
  for (const item of items)
    if (isOpenItem(item) && !open.has(item.mother_animal_id)) open.set(item.mother_animal_id, item);
  return open;
}

/** The cycle id the bulk entry attaches to each animal: the last listed cycle not closed. */
export function openCycleIdByAnimal(items: readonly ReproductionDashboardItem[]): Map<string, string> {
  const ids = new Map<string, string>();
  for (const item of items) if (item.cycle_status !== 'cerrada') ids.set(item.mother_animal_id, item.id);
  return ids;
}

export function activePregnancyByMother(pregnancies: readonly PregnancyRecord[]) {
  const byMother = new Map<string, PregnancyRecord>();
  for (const pregnancy of pregnancies)
    if (!byMother.has(pregnancy.mother_animal_id)) byMother.set(pregnancy.mother_animal_id, pregnancy);
  return byMother;
}

/** The females by id, with a stand-in from the dashboard for a mother not listed among them. */
export function animalsById(
  females: readonly ReproductionAnimal[],
  items: readonly ReproductionDashboardItem[],
) {
  const byId = new Map<string, ReproductionAnimal>(females.map((female) => [female.id, female]));
  for (const item of items) {
    if (byId.has(item.mother_animal_id)) continue;
    byId.set(item.mother_animal_id, {
      id: item.mother_animal_id,
      code: item.mother_code,
      display_name: item.mother_name,
      animal_type: item.species,
      sex: 'hembra',
      status: item.mother_status,
      birth_date: null,
      species: item.species === 'bufalo' ? 'bufalo' : 'vacuno',
    });
  }
  return byId;
}

export interface AnimalLabel {
  code: string | null;
  name: string | null;
}

export function animalLabels(
  females: readonly ReproductionAnimal[],
  items: readonly ReproductionDashboardItem[],
  log: readonly PalpationLogEntry[],
): Map<string, AnimalLabel> {
  const labels = new Map<string, AnimalLabel>();
  for (const female of females) labels.set(female.id, { code: female.code, name: female.display_name });
  for (const item of items)
    if (!labels.has(item.mother_animal_id))
      labels.set(item.mother_animal_id, { code: item.mother_code, name: item.mother_name });
  for (const entry of log)
    if (entry.animal_code && !labels.has(entry.animal_id))
      labels.set(entry.animal_id, { code: entry.animal_code, name: entry.animal_name });
  return labels;
}

const monthsText = (months: number) => counted(months, 'mes', 'meses');

export interface RowInputs {
  openCycles: Map<string, ReproductionDashboardItem>;
  pregnancies: Map<string, PregnancyRecord>;
  palpations: ReadonlyMap<string, LatestPalpation>;
  today: string;
}

export function pregnantRow(animal: ReproductionAnimal, inputs: RowInputs): FemaleRow {
  const pregnancy = inputs.pregnancies.get(animal.id);
  if (pregnancy?.expected_calving_date) {
    const days = daysBetween(inputs.today, pregnancy.expected_calving_date);
    const when = days >= 0 ? `en ${days}d` : `${-days}d atrasada`;
    const sire = pregnancy.sire_label ? ` · Toro ${pregnancy.sire_label}` : '';
    return {
      animal,
      detail: `Parto ${displayDate(pregnancy.expected_calving_date)} · ${when}${sire}`,
      badge: days <= 14 ? 'Próx. parto' : 'Preñada',
      tone: days <= 14 ? 'near' : 'prenada',
    };
  }
  const palpation = inputs.palpations.get(animal.id);
  if (palpation?.result === 'prenada' && palpation.gestation_months !== null) {
    return {
      animal,
      detail: `Preñada · ${monthsText(palpation.gestation_months)} · ${displayDate(palpation.palpation_date)}`,
      badge: 'Preñada',
      tone: 'prenada',
    };
  }
  return {
    animal,
    detail: inputs.openCycles.has(animal.id) ? 'Preñada · en ciclo' : 'Preñada',
    badge: 'Preñada',
    tone: 'prenada',
  };
}

export function emptyRow(animal: ReproductionAnimal, inputs: RowInputs): FemaleRow {
  const palpation = inputs.palpations.get(animal.id);
  return {
    animal,
    detail: palpation ? `Palpada vacía ${displayDate(palpation.palpation_date)}` : 'Vacía',
    badge: 'Vacía',
    tone: 'vacia',
  };
}

export function undiagnosedRow(animal: ReproductionAnimal, inputs: RowInputs): FemaleRow {
  const cycle = inputs.openCycles.get(animal.id);
  if (cycle) {
    const label = CYCLE_STATUS_LABELS[cycle.cycle_status as ReproductionCycleStatus] ?? cycle.cycle_status;
    return { animal, detail: `En ciclo · ${label}`, badge: 'En ciclo', tone: 'neutral' };
  }
  return {
    animal,
    detail: animal.birth_date ? `Nac. ${displayDate(animal.birth_date)}` : 'Sin diagnóstico',
    badge: 'Sin palpar',
    tone: 'neutral',
  };
}

export interface FemaleLists {
  pregnant: ReproductionAnimal[];
  empty: ReproductionAnimal[];
  undiagnosed: ReproductionAnimal[];
}

export function femaleLists(
  population: ReproductionPopulationStats,
  byId: Map<string, ReproductionAnimal>,
): FemaleLists {
  const mapIds = (ids: Iterable<string>) =>
    [...ids].map((id) => byId.get(id)).filter((animal): animal is ReproductionAnimal => Boolean(animal));
  return {
    pregnant: mapIds(population.pregnantIds),
    empty: mapIds(population.vaciaIds),
    undiagnosed: mapIds(
      [...population.populationIds].filter(
        (id) => !population.pregnantIds.has(id) && !population.vaciaIds.has(id),
      ),
    ),
  };
}

const normalise = (text: string) => text.trim().toLowerCase();
const joined = (...parts: (string | null | undefined)[]) =>
  parts
    .filter((part) => part)
    .join(' ')
    .toLowerCase();

export const animalMatches = (animal: ReproductionAnimal, query: string) =>
  joined(animal.code, animal.display_name).includes(normalise(query));

export function cycleMatches(item: ReproductionDashboardItem, query: string, status: string): boolean {
  return (
    joined(item.mother_code, item.mother_name).includes(normalise(query)) &&
    (status === 'all' || item.cycle_status === status)
  );
}

export function logEntryMatches(label: AnimalLabel | undefined, query: string): boolean {
  const wanted = normalise(query);
  if (!wanted) return true;
  if (!label) return false;
  return joined(label.code, label.name).includes(wanted);
}
