// The farm's fattening categories: per farm and animal type, shared by everyone on the farm.
// Rows go by the farm alone; the database refuses a repeated slug of a type with 23505.
import { supabase } from '@/core/supabase';
import type { CebaAnimalType } from './cebaTypes';

export interface CebaCategory {
  /** The slug, as stored in an animal's category. */
  id: string;
  label: string;
}

export type CebaCategoryLists = Record<CebaAnimalType, CebaCategory[]>;

export const CEBA_ANIMAL_TYPES: readonly CebaAnimalType[] = ['vacuno', 'bufalo'];

export const DEFAULT_CEBA_CATEGORIES: Readonly<CebaCategoryLists> = {
  vacuno: [
    { id: 'mauto', label: 'Mauto' },
    { id: 'mauta', label: 'Mauta' },
    { id: 'novillo', label: 'Novillo' },
    { id: 'novilla', label: 'Novilla' },
    { id: 'toro_descarte', label: 'Toro Descarte' },
    { id: 'vaca_descarte', label: 'Vaca Descarte' },
    { id: 'otro', label: 'Otro' },
  ],
  bufalo: [
    { id: 'bucerro', label: 'Bucerro' },
    { id: 'bucerra', label: 'Bucerra' },
    { id: 'bumauto', label: 'Bumauto' },
    { id: 'bumaura', label: 'Bumaura' },
    { id: 'bubillo', label: 'Bubillo' },
    { id: 'bubilla', label: 'Bubilla' },
    { id: 'butoro', label: 'Butoro' },
    { id: 'bufalo', label: 'Búfalo' },
    { id: 'bufala', label: 'Búfala' },
    { id: 'otro', label: 'Otro' },
  ],
};

export const CATEGORY_MESSAGES = {
  emptyLabel: 'La etiqueta no puede estar vacía',
  duplicate: 'Esa categoría ya existe',
} as const;

export const copyDefaultCategories = (): CebaCategoryLists => ({
  vacuno: DEFAULT_CEBA_CATEGORIES.vacuno.map((c) => ({ ...c })),
  bufalo: DEFAULT_CEBA_CATEGORIES.bufalo.map((c) => ({ ...c })),
});

/** The slug of a label: no accents, lower case, runs of other signs as one "_". */
export function slugifyCebaCategory(label: string, now: () => number = Date.now): string {
  const slug = label
    .trim()
    .toLowerCase()
    .normalize('NFD')
    .replace(/\p{Diacritic}/gu, '')
    .replace(/[^a-z0-9]+/g, '_')
    .replace(/^_+|_+$/g, '');
  return slug || `cat_${now()}`;
}

/** A type change keeps the category when the new type has it, else takes that type's first. */
export function categoryForType(category: string, list: readonly CebaCategory[]): string {
  if (list.some((c) => c.id === category)) return category;
  return list[0]?.id ?? 'otro';
}

/** The category of a list whose label equals the text, ignoring letter case (accents count). */
export function findCategoryByLabel(list: readonly CebaCategory[], text: string): CebaCategory | undefined {
  const wanted = text.trim().toLowerCase();
  return list.find((c) => c.label.toLowerCase() === wanted);
}

const isDuplicate = (error: unknown) => (error as { code?: string } | null)?.code === '23505';

function groupRows(rows: { animal_type: string; slug: string; label: string }[]): CebaCategoryLists {
  const lists: CebaCategoryLists = { vacuno: [], bufalo: [] };
  for (const row of rows) {
    if (row.animal_type === 'vacuno' || row.animal_type === 'bufalo') {
      lists[row.animal_type].push({ id: row.slug, label: row.label });
    }
  }
  return lists;
}

const defaultRows = (haciendaId: string, type: CebaAnimalType) =>
  DEFAULT_CEBA_CATEGORIES[type].map((c, position) => ({
    hacienda_id: haciendaId,
    animal_type: type,
    slug: c.id,
    label: c.label,
    position,
  }));

async function readCategories(haciendaId: string) {
  const { data, error } = await supabase
    .from('ceba_categories')
    .select('id, hacienda_id, animal_type, slug, label, position')
    .eq('hacienda_id', haciendaId)
    .order('animal_type', { ascending: true })
    .order('position', { ascending: true })
    .order('created_at', { ascending: true });
  if (error) throw error;
  return (data ?? []) as { animal_type: string; slug: string; label: string }[];
}

/** The farm's lists; a farm without any category gets the defaults of both types first. */
export async function loadCebaCategories(haciendaId: string): Promise<CebaCategoryLists> {
  let rows = await readCategories(haciendaId);
  if (rows.length === 0) {
    const { error } = await supabase
      .from('ceba_categories')
      .insert([...defaultRows(haciendaId, 'vacuno'), ...defaultRows(haciendaId, 'bufalo')]);
    // Someone else seeded the farm at the same moment: their rows are read below.
    if (error && !isDuplicate(error)) throw error;
    rows = await readCategories(haciendaId);
  }
  return groupRows(rows);
}

export async function addCebaCategory(
  haciendaId: string,
  type: CebaAnimalType,
  label: string,
  position: number,
): Promise<string> {
  const trimmed = label.trim();
  if (!trimmed) throw new Error(CATEGORY_MESSAGES.emptyLabel);
  const slug = slugifyCebaCategory(trimmed);
  const { error } = await supabase
    .from('ceba_categories')
    .insert({ hacienda_id: haciendaId, animal_type: type, slug, label: trimmed, position });
  if (error) {
    if (isDuplicate(error)) throw new Error(CATEGORY_MESSAGES.duplicate);
    throw error;
  }
  return slug;
}

export async function deleteCebaCategory(
  haciendaId: string,
  type: CebaAnimalType,
  slug: string,
): Promise<void> {
  const { error } = await supabase
    .from('ceba_categories')
    .delete()
    .eq('hacienda_id', haciendaId)
    .eq('animal_type', type)
    .eq('slug', slug);
  if (error) throw error;
}

export async function restoreDefaultCebaCategories(haciendaId: string, type: CebaAnimalType): Promise<void> {
  const { error } = await supabase
    .from('ceba_categories')
    .delete()
    .eq('hacienda_id', haciendaId)
    .eq('animal_type', type);
  if (error) throw error;
  const { error: insertError } = await supabase.from('ceba_categories').insert(defaultRows(haciendaId, type));
  if (insertError) throw insertError;
}
