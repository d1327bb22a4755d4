import { supabase } from '../supabase';
import type { BreedShare } from './breedComposition';

/** The animal's shares, largest first; unreadable rows count as no composition. */
export async function loadBreedComposition(animalId: string): Promise<BreedShare[]> {
  const { data, error } = await supabase
    .from('animal_breed_composition')
    .select('breed_name, percentage, source')
    .eq('animal_id', animalId)
    .order('percentage', { ascending: false });
  if (error || !data) return [];
  return (data as { breed_name: string; percentage: number | string; source: string }[]).map((row) => ({
    breed_name: row.breed_name,
    percentage: Number(row.percentage),
    source: row.source,
  }));
}

/**
 * Replaces the animal's shares in one database call, so a refusal keeps the previous ones. The
 * sum is checked here as well, before anything is sent.
 */
export async function saveBreedComposition(
  animalId: string,
  rows: readonly { breed_name: string; percentage: number }[],
): Promise<void> {
  const sum = rows.reduce((total, row) => total + row.percentage, 0);
  if (Math.abs(sum - 100) > 0.001) {
    throw new Error(`La suma de porcentajes debe ser 100%. Actual: ${sum.toFixed(4)}%`);
  }
  const { error } = await supabase.rpc('replace_breed_composition', {
    p_animal_id: animalId,
    p_rows: rows.map((row) => ({ breed_name: row.breed_name.trim(), percentage: row.percentage })),
  });
  if (error) throw error;
}
