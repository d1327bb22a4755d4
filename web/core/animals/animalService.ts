import { supabase } from '../supabase';
import { queryClient } from '../queryClient';
import { animalKeys } from './animalKeys';
import { getServiceContext, withHacienda, type ServiceContext } from '../serviceContext';
import {
  containsCondition,
  containsLiterally,
  equalsIgnoringCaseCondition,
  equalsLiterally,
  patternIsWider,
} from '../filterText';
import {
  animalCacheKey,
  anyCachedAnimals,
  cachedAnimalsFor,
  clearAnimalCache,
  fillAnimalCache,
} from './animalCache';
import { ANIMAL_COLUMNS, type Animal, type AnimalPatch, type AnimalWithHacienda } from './animalTypes';

export { clearAnimalCache } from './animalCache';

/** One request reads the whole farm; past this the list must be paged. */
export const ANIMAL_LIST_CEILING = 20_000;

const SEARCH_COLUMNS = [
  'code',
  'display_name',
  'breed',
  'color_markings',
  'physical_marks',
  'current_lote',
  'chip_code',
  'practical_code',
] as const;

// The cache follows the sign-in: any change of it drops the list.
let watchingSignIn = false;
function watchSignIn(): void {
  if (watchingSignIn) return;
  watchingSignIn = true;
  supabase.auth.onAuthStateChange((event) => {
    if (event !== 'INITIAL_SESSION') clearAnimalCache();
  });
}

/**
 * The farm's live animals in code order, up to the ceiling, with the columns asked for; an empty
 * null (the error logged) when the read fails. `what` names the caller in the log.
 */
async function readFarmAnimals<T>(
  columns: string,
  userId: string,
  haciendaId: string | null,
  what: string,
): Promise<T[]> {
  const query = supabase.from('animals').select(columns).eq('user_id', userId).is('deleted_at', null);
  const { data, error } = await withHacienda(query, haciendaId)
    .order('code', { ascending: true })
    .range(0, ANIMAL_LIST_CEILING - 1);
  if (error) {
    // A herd that could not be read is not an empty herd: the caller says so, or fails its save.
    console.error(`animalService.${what} error:`, error);
    throw error;
  }
  const list = (data ?? []) as unknown as T[];
  if (list.length === ANIMAL_LIST_CEILING) {
    console.warn(`animalService.${what}: hit 20000-row ceiling — switch to paged loading.`);
  }
  return list;
}

export async function loadAnimals(): Promise<Animal[]> {
  watchSignIn();
  const { userId, haciendaId } = await getServiceContext();
  const key = animalCacheKey(userId, haciendaId);
  const cached = cachedAnimalsFor(key);
  if (cached) return cached;
  const list = await readFarmAnimals<Animal>(ANIMAL_COLUMNS, userId, haciendaId, 'loadAnimals');
  fillAnimalCache(key, list);
  return list;
}

/**
 * The status of each animal loadAnimals would list, in its order: from its cached list when there
 * is one, else read with that one column.
 */
export async function loadAnimalStatuses(): Promise<Pick<Animal, 'status'>[]> {
  watchSignIn();
  const { userId, haciendaId } = await getServiceContext();
  const cached = cachedAnimalsFor(animalCacheKey(userId, haciendaId));
  if (cached) return cached;
  return readFarmAnimals<Pick<Animal, 'status'>>('status', userId, haciendaId, 'loadAnimalStatuses');
}

function matchesCachedFilter(animal: Animal, needle: string): boolean {
  return [
    animal.code,
    animal.display_name,
    animal.breed,
    animal.color_markings,
    animal.physical_marks,
    animal.current_lote,
  ].some((field) => typeof field === 'string' && field.toLowerCase().includes(needle));
}

function searchDisjunction(needle: string): string {
  return SEARCH_COLUMNS.map((column) => containsCondition(column, needle)).join(',');
}

/** Drops rows that a widened pattern let through (a typed "*"). */
function literalHits<T extends Animal>(rows: T[], needle: string): T[] {
  if (!patternIsWider(needle)) return rows;
  const record = (row: T) => row as unknown as Record<string, unknown>;
  return rows.filter((row) => SEARCH_COLUMNS.some((c) => containsLiterally(record(row)[c], needle)));
}

export async function searchAnimals(text: string, limit = 20): Promise<Animal[]> {
  const trimmed = text.trim();
  if (!trimmed) return [];
  const needle = trimmed.toLowerCase();
  const { userId, haciendaId } = await getServiceContext();

  const cached = cachedAnimalsFor(animalCacheKey(userId, haciendaId));
  if (cached) {
    const hits = cached.filter((animal) => matchesCachedFilter(animal, needle));
    if (hits.length > 0) return hits.slice(0, limit);
  }

  const query = supabase.from('animals').select(ANIMAL_COLUMNS).eq('user_id', userId).is('deleted_at', null);
  const { data, error } = await withHacienda(query, haciendaId)
    .or(searchDisjunction(needle))
    .order('code', { ascending: true })
    .limit(limit);
  if (error) return [];
  return literalHits((data ?? []) as unknown as Animal[], needle);
}

export async function searchAnimalsAllFarms(text: string, limit = 20): Promise<AnimalWithHacienda[]> {
  const trimmed = text.trim();
  if (!trimmed) return [];
  const needle = trimmed.toLowerCase();
  const { userId } = await getServiceContext();
  const { data, error } = await supabase
    .from('animals')
    .select(`${ANIMAL_COLUMNS}, hacienda_id`)
    .eq('user_id', userId)
    .is('deleted_at', null)
    .or(searchDisjunction(needle))
    .order('code', { ascending: true })
    .limit(limit);
  if (error) return [];
  return literalHits((data ?? []) as unknown as AnimalWithHacienda[], needle);
}

function baseAnimalQuery(userId: string) {
  return supabase.from('animals').select(ANIMAL_COLUMNS).eq('user_id', userId).is('deleted_at', null);
}

async function firstAnimal(query: ReturnType<typeof baseAnimalQuery>): Promise<Animal | null> {
  const { data, error } = await query.limit(1);
  // A read that failed is no answer: "no such animal" would let a caller create it again.
  if (error) throw error;
  if (!data || data.length === 0) return null;
  return data[0] as unknown as Animal;
}

/** The animal of that id; `readContext` may share its session read with the caller's other reads. */
export async function getAnimalById(
  id: string,
  readContext: () => Promise<ServiceContext> = getServiceContext,
): Promise<Animal | null> {
  const fromCache = anyCachedAnimals()?.find((animal) => animal.id === id);
  if (fromCache) return fromCache;

  const { userId, haciendaId } = await readContext();
  const inFarm = await firstAnimal(withHacienda(baseAnimalQuery(userId).eq('id', id), haciendaId));
  if (inFarm) return inFarm;
  if (!haciendaId) return null;
  const withoutFarm = await firstAnimal(baseAnimalQuery(userId).eq('id', id).is('hacienda_id', null));
  if (withoutFarm) return withoutFarm;
  // An animal of another of the user's farms, opened from the all-farms search.
  return firstAnimal(baseAnimalQuery(userId).eq('id', id));
}

export interface AnimalIdentifiers {
  code?: string | null;
  chip?: string | null;
  practical?: string | null;
}

export async function findAnimalByIdentifiers(ids: AnimalIdentifiers): Promise<Animal | null> {
  const code = (ids.code ?? '').trim();
  const chip = (ids.chip ?? '').trim();
  const practical = (ids.practical ?? '').trim();
  if (!code && !chip && !practical) return null;

  const { userId, haciendaId } = await getServiceContext();
  const cached = cachedAnimalsFor(animalCacheKey(userId, haciendaId));
  if (cached) {
    const same = (value: string | null, wanted: string) =>
      wanted !== '' && (value ?? '').toLowerCase() === wanted.toLowerCase();
    return (
      cached.find(
        (a) => same(a.code, code) || same(a.chip_code, chip) || same(a.practical_code, practical),
      ) ?? null
    );
  }

  const conditions: string[] = [];
  if (code) conditions.push(equalsIgnoringCaseCondition('code', code));
  if (chip) conditions.push(equalsIgnoringCaseCondition('chip_code', chip));
  if (practical) conditions.push(equalsIgnoringCaseCondition('practical_code', practical));
  const query = withHacienda(baseAnimalQuery(userId), haciendaId).or(conditions.join(','));
  if (![code, chip, practical].some(patternIsWider)) return firstAnimal(query);
  const { data, error } = await query.limit(50);
  if (error) throw error;
  if (!data) return null;
  const matches = (a: Animal) =>
    (code !== '' && equalsLiterally(a.code, code)) ||
    (chip !== '' && equalsLiterally(a.chip_code, chip)) ||
    (practical !== '' && equalsLiterally(a.practical_code, practical));
  return (data as unknown as Animal[]).find(matches) ?? null;
}

export async function updateAnimal(id: string, patch: AnimalPatch): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase.from('animals').update(patch).eq('id', id).eq('user_id', userId);
  const { data, error } = await withHacienda(query, haciendaId).select('id');
  if (error) throw error;
  // A write that matched no row is a failure, not a silent success.
  if (!data || data.length === 0) {
    throw new Error(
      'No se guardaron los cambios: el animal no existe en la hacienda activa. Cambia a su hacienda e inténtalo de nuevo.',
    );
  }
  clearAnimalCache();
}

export async function mergeAnimals(keepId: string, mergeId: string): Promise<void> {
  const { error } = await supabase.rpc('merge_animals', { p_keep: keepId, p_merge: mergeId });
  if (error) throw error;
  clearAnimalCache();
}

/** Drops every animal list; the promise settles when the lists on display have reloaded. */
export function invalidateAnimals(): Promise<void> {
  clearAnimalCache();
  return queryClient.invalidateQueries({ queryKey: animalKeys.all });
}
