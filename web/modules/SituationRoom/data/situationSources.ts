// Where each input of a dashboard load comes from: the screens' services and three direct reads.
// The large lists are read with only the columns the fold uses, within the same ceilings.
import { getServiceContext, loadAnimalStatuses, withHacienda } from '@/core';
import { supabase } from '@/core/supabase';
import { loadTreatmentDueDates } from '@/modules/HealthModule';
import { loadDocuments } from '@/modules/DocumentsModule';
import { loadCebaAnimals } from '@/modules/CebaModule';
import {
  computePopulationStats,
  getReproductionDashboard,
  loadActivePregnancies,
  loadLatestPalpations,
} from '@/modules/ReproductionModule';
import { loadMilkDailyTotals } from '@/modules/MilkWeighingModule';
import { loadMovementQuantities } from '@/modules/InventoryModule';
import { readAllRows } from '@/core/readAllRows';
import type {
  AnimalInput,
  CebaAnimalInput,
  DocumentInput,
  MilkAnimalInput,
  MilkDayInput,
  MovementInput,
  PopulationInput,
  ReproductionItemInput,
  TreatmentInput,
  WeaningInput,
} from './situationInputs';

export interface SituationSources {
  treatments(): Promise<TreatmentInput[]>;
  documents(): Promise<DocumentInput[]>;
  animals(): Promise<AnimalInput[]>;
  cebaAnimals(): Promise<CebaAnimalInput[]>;
  reproductionItems(): Promise<ReproductionItemInput[]>;
  activePregnancies(): Promise<{ mother_animal_id: string }[]>;
  latestPalpations(): Promise<
    ReadonlyMap<string, { animal_id: string; result: string; palpation_date: string }>
  >;
  population(
    items: ReproductionItemInput[],
    pregnancies: { mother_animal_id: string }[],
    palpations: ReadonlyMap<string, { animal_id: string; result: string; palpation_date: string }>,
  ): PopulationInput;
  milkAnimals(): Promise<MilkAnimalInput[]>;
  milkDailyTotals(from: string, to: string): Promise<MilkDayInput[]>;
  deaths(from30: string, today: string): Promise<ReadonlySet<string>>;
  movements(): Promise<MovementInput[]>;
  weighedIds(from30: string): Promise<ReadonlySet<string>>;
  completedWeanings(): Promise<WeaningInput[]>;
}

type Row = Record<string, unknown>;

// The few filters the direct reads chain; typed loosely so the client's deep generics stay out.
interface PagedQuery {
  eq(column: string, value: unknown): PagedQuery;
  is(column: string, value: null): PagedQuery;
  gte(column: string, value: string): PagedQuery;
  lte(column: string, value: string): PagedQuery;
  order(column: string): PagedQuery;
  range(from: number, to: number): PromiseLike<{ data: Row[] | null; error: unknown }>;
}

const table = (name: string, columns: string): PagedQuery =>
  supabase.from(name).select(columns) as unknown as PagedQuery;

// The direct reads page by id so that no row is skipped or read twice between pages.
// A month of weighings runs to tens of thousands of rows: asked in pages this large, a server
// without a row cap answers in one, and one with a cap still in pages of its own size.
const WEIGHED_PAGE_ROWS = 50_000;

async function deathIds(from30: string, today: string): Promise<ReadonlySet<string>> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) return new Set();
  const rows = await readAllRows<Row>((from, to) =>
    table('animal_deaths', 'animal_id')
      .eq('hacienda_id', haciendaId)
      .is('deleted_at', null)
      .gte('date', from30)
      .lte('date', today)
      .order('id')
      .range(from, to),
  );
  return new Set(rows.map((r) => String(r.animal_id ?? '')).filter(Boolean));
}

async function weighedIds(from30: string): Promise<ReadonlySet<string>> {
  const { userId, haciendaId } = await getServiceContext();
  const rows = await readAllRows<Row>(
    (from, to) =>
      withHacienda(table('milk_weighing_records', 'animal_id, date').eq('user_id', userId), haciendaId)
        .gte('date', from30)
        .order('id')
        .range(from, to),
    WEIGHED_PAGE_ROWS,
  );
  return new Set(rows.map((r) => String(r.animal_id ?? '')).filter(Boolean));
}

async function completedWeanings(): Promise<WeaningInput[]> {
  const { userId, haciendaId } = await getServiceContext();
  const rows = await readAllRows<Row>((from, to) =>
    withHacienda(
      table('weaning_events', 'mother_animal_id, mother_label, status').eq('user_id', userId),
      haciendaId,
    )
      .eq('status', 'completed')
      .order('created_at')
      .order('id')
      .range(from, to),
  );
  return rows.map((r) => ({
    mother_animal_id: r.mother_animal_id ? String(r.mother_animal_id) : null,
    mother_label: r.mother_label ? String(r.mother_label) : null,
  }));
}

async function milkAnimals(): Promise<MilkAnimalInput[]> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('milk_animal_dashboard', {
    p_user_id: userId,
    p_hacienda_id: haciendaId,
  });
  if (error) throw error;
  return (data as MilkAnimalInput[] | null) ?? [];
}

export const defaultSituationSources: SituationSources = {
  treatments: loadTreatmentDueDates,
  documents: loadDocuments,
  animals: loadAnimalStatuses,
  cebaAnimals: loadCebaAnimals,
  reproductionItems: () => getReproductionDashboard(false),
  activePregnancies: loadActivePregnancies,
  latestPalpations: loadLatestPalpations,
  population: (items, pregnancies, palpations) =>
    computePopulationStats(
      items as unknown as Parameters<typeof computePopulationStats>[0],
      pregnancies,
      palpations as Parameters<typeof computePopulationStats>[2],
    ),
  milkAnimals,
  milkDailyTotals: loadMilkDailyTotals,
  deaths: deathIds,
  movements: loadMovementQuantities,
  weighedIds,
  completedWeanings,
};
