import type { Animal } from '../animals/animalTypes';
import type { FichaTone } from './fichaTabs';

type Scored = Pick<
  Animal,
  | 'code'
  | 'display_name'
  | 'birth_date'
  | 'sex'
  | 'breed'
  | 'color_markings'
  | 'photo_url'
  | 'entry_weight'
  | 'current_weight'
  | 'current_lote'
  | 'mother_animal_id'
  | 'father_animal_id'
>;

const filled = (text: string | null | undefined) => Boolean(text && text.length > 0);
const weighed = (kg: number | null | undefined) => kg !== null && kg !== undefined && kg !== 0;

/** How complete an animal's record is, 0 to 100. */
export function computeFichaCompleteness(animal: Scored, eventCount: number): number {
  const items: [boolean, number][] = [
    [filled(animal.code), 5],
    [filled(animal.display_name), 5],
    [Boolean(animal.birth_date), 10],
    [Boolean(animal.sex) && animal.sex !== 'desconocido', 10],
    [filled(animal.breed), 10],
    [filled(animal.color_markings), 5],
    [filled(animal.photo_url), 5],
    [weighed(animal.entry_weight), 5],
    [weighed(animal.current_weight), 5],
    [filled(animal.current_lote), 5],
    [Boolean(animal.mother_animal_id), 10],
    [Boolean(animal.father_animal_id), 10],
    [eventCount > 0, 10],
  ];
  const sum = items.reduce((total, [holds, points]) => (holds ? total + points : total), 0);
  return Math.min(sum, 100);
}

export function completenessTone(score: number): FichaTone {
  if (score >= 80) return 'success';
  if (score >= 50) return 'warning';
  return 'danger';
}
