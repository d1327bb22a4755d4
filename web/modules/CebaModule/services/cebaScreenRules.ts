// What the fattening screen and its forms compute from the loaded lists: summaries, filters,
// the mass weighing's order, and the records the exit form hands over.
import type { CebaAnimal, CebaCurrency, CebaExitEntry, CebaLote, CebaSaleInfo } from './cebaTypes';

export interface CebaHerdSummary {
  total: number;
  vacunos: number;
  bufalos: number;
  avgWeight: number;
  avgGDP: string;
}

export interface CebaLotSummary {
  name: string;
  owner: string | null;
  count: number;
  avgGDP: string;
  avgDays: number;
  avgWeight: number;
  loteInfo: CebaLote | null;
}

const mean = (values: readonly number[]) =>
  values.length === 0 ? 0 : values.reduce((sum, v) => sum + v, 0) / values.length;

const activeOf = (animals: readonly CebaAnimal[]) => animals.filter((a) => a.status === 'activo');

export function herdSummary(animals: readonly CebaAnimal[]): CebaHerdSummary {
  const active = activeOf(animals);
  return {
    total: active.length,
    vacunos: active.filter((a) => a.animal_type === 'vacuno').length,
    bufalos: active.filter((a) => a.animal_type === 'bufalo').length,
    avgWeight: Math.round(mean(active.map((a) => a.current_weight ?? 0))),
    avgGDP: mean(active.map((a) => a.gdp ?? 0)).toFixed(3),
  };
}

/** One card per lot name (lots first, then names only animals carry), largest count first. */
export function lotSummaries(
  animals: readonly CebaAnimal[],
  lotes: readonly CebaLote[],
): { cards: CebaLotSummary[]; unassigned: number } {
  const active = activeOf(animals);
  const names: string[] = [];
  for (const lote of lotes) if (!names.includes(lote.name)) names.push(lote.name);
  for (const a of active) if (a.current_lote && !names.includes(a.current_lote)) names.push(a.current_lote);
  const cards = names.map((name) => {
    const members = active.filter((a) => a.current_lote === name);
    const info = lotes.find((l) => l.name === name) ?? null;
    return {
      name,
      owner: info?.owner ?? null,
      count: members.length,
      avgGDP: mean(members.map((a) => a.gdp ?? 0)).toFixed(3),
      avgDays: Math.round(mean(members.map((a) => a.days_in_ceba ?? 0))),
      avgWeight: Math.round(mean(members.map((a) => a.current_weight ?? 0))),
      loteInfo: info,
    };
  });
  // Array sort is stable, so equal counts keep the order above.
  cards.sort((a, b) => b.count - a.count);
  return { cards, unassigned: active.filter((a) => !a.current_lote).length };
}

export type GdpTone = 'success' | 'warning' | 'danger';

/** The colour of a gain as shown with three decimals. */
export function gdpTone(gdp: string | number | null | undefined): GdpTone {
  const shown = Number(typeof gdp === 'string' ? gdp : (gdp ?? 0).toFixed(3));
  if (shown >= 0.8) return 'success';
  if (shown >= 0.5) return 'warning';
  return 'danger';
}

export type TypeFilter = 'all' | 'vacuno' | 'bufalo';
export type StatusFilter = 'activo' | 'vendido' | 'all';

export function filterCebaAnimals(
  animals: readonly CebaAnimal[],
  type: TypeFilter,
  status: StatusFilter,
  search: string,
): CebaAnimal[] {
  const needle = search.trim().toLowerCase();
  return animals.filter((a) => {
    if (type !== 'all' && a.animal_type !== type) return false;
    if (status !== 'all' && a.status !== status) return false;
    if (!needle) return true;
    const text = [a.tag_number, a.chip_code, a.practical_code, a.current_lote, a.category, a.notes]
      .filter((v) => !!v)
      .join(' ')
      .toLowerCase();
    return text.includes(needle);
  });
}

/** The first code an animal has: tag, chip, practical code, else "—". */
export const animalCode = (a: {
  tag_number?: string | null;
  chip_code?: string | null;
  practical_code?: string | null;
}) => a.tag_number || a.chip_code || a.practical_code || '—';

export const capitalized = (text: string | null | undefined) =>
  text ? text.charAt(0).toUpperCase() + text.slice(1) : '-';

/** Current weight, or entry weight when there is none. */
export const shownWeight = (a: Pick<CebaAnimal, 'current_weight' | 'entry_weight'>) =>
  a.current_weight || a.entry_weight || 0;

// ---- mass weighing ----

export interface MassWeighingRow {
  animalId: string;
  tagNumber: string;
  chipCode: string;
  practicalCode: string;
  currentWeight: number;
  newWeight: string;
  bodyCondition: number;
}

export type MassSort = 'tag_asc' | 'tag_desc' | 'weight_desc' | 'weight_asc' | 'entered_first';

export const MASS_SORTS: readonly { value: MassSort; label: string }[] = [
  { value: 'tag_asc', label: 'Arete: menor a mayor' },
  { value: 'tag_desc', label: 'Arete: mayor a menor' },
  { value: 'weight_desc', label: 'Peso actual: mayor a menor' },
  { value: 'weight_asc', label: 'Peso actual: menor a mayor' },
  { value: 'entered_first', label: 'Pesados primero' },
];

export function massWeighingRows(animals: readonly CebaAnimal[]): MassWeighingRow[] {
  return animals.map((a) => ({
    animalId: a.id,
    tagNumber: a.tag_number ?? '',
    chipCode: a.chip_code ?? '',
    practicalCode: a.practical_code ?? '',
    currentWeight: shownWeight(a),
    newWeight: '',
    bodyCondition: 3,
  }));
}

const tagCollator = new Intl.Collator('es', { numeric: true, sensitivity: 'base' });

export const readyWeight = (text: string): number | null => {
  const n = Number(text);
  return text.trim() !== '' && Number.isFinite(n) && n > 0 ? n : null;
};

/** The rows shown for a search and an order; equal rows keep the given order. */
export function visibleMassRows(
  rows: readonly MassWeighingRow[],
  search: string,
  sort: MassSort,
): MassWeighingRow[] {
  const needle = search.trim().toLowerCase();
  const shown = needle
    ? rows.filter((r) =>
        [r.tagNumber, r.chipCode, r.practicalCode].some((c) => c.toLowerCase().includes(needle)),
      )
    : [...rows];
  const byTag = (a: MassWeighingRow, b: MassWeighingRow) => tagCollator.compare(a.tagNumber, b.tagNumber);
  const compare: Record<MassSort, (a: MassWeighingRow, b: MassWeighingRow) => number> = {
    tag_asc: byTag,
    tag_desc: (a, b) => -byTag(a, b),
    weight_desc: (a, b) => b.currentWeight - a.currentWeight,
    weight_asc: (a, b) => a.currentWeight - b.currentWeight,
    entered_first: (a, b) =>
      Number(readyWeight(b.newWeight) !== null) - Number(readyWeight(a.newWeight) !== null) || byTag(a, b),
  };
  return shown.sort(compare[sort]);
}

// ---- exit and sale ----

export interface ExitFormState {
  exitType: 'vendido' | 'muerto';
  date: string;
  buyer: string;
  deathCause: string;
  pricePerKg: string;
  currency: CebaCurrency;
  notes: string;
  selected: ReadonlySet<string>;
  exitWeights: Readonly<Record<string, string>>;
}

const decimal = (text: string | undefined): number => {
  const n = Number.parseFloat(text ?? '');
  return Number.isFinite(n) ? n : 0;
};

/** The exits and, for a sale with a buyer, the sale the exit form hands over. */
export function buildExitRecords(
  animals: readonly CebaAnimal[],
  form: ExitFormState,
): { exits: CebaExitEntry[]; sale: CebaSaleInfo | null } {
  const exits = animals
    .filter((a) => form.selected.has(a.id))
    .map((a): CebaExitEntry => {
      const weight = decimal(form.exitWeights[a.id]);
      const exit: CebaExitEntry = {
        id: a.id,
        status: form.exitType,
        exit_date: form.date,
        exit_reason: form.exitType === 'vendido' ? `Vendido a ${form.buyer}` : form.deathCause || 'Muerte',
      };
      if (weight > 0) exit.exit_weight = weight;
      return exit;
    });
  const sale: CebaSaleInfo | null =
    form.exitType === 'vendido' && form.buyer !== ''
      ? {
          buyer_name: form.buyer,
          price_per_kg: decimal(form.pricePerKg),
          currency: form.currency,
          ...(form.notes ? { notes: form.notes } : {}),
        }
      : null;
  return { exits, sale };
}

/** Weight and money totals of the selected animals. */
export function exitTotals(form: ExitFormState): { totalWeight: number; totalSale: number } {
  let totalWeight = 0;
  for (const id of form.selected) totalWeight += decimal(form.exitWeights[id]);
  return { totalWeight, totalSale: totalWeight * decimal(form.pricePerKg) };
}
