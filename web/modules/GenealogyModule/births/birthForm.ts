// The single birth form's contents, held by the screen so they survive closing the form.
import { localToday } from '@/platform/bridge/dates';
import type { GenealogyBirthInput } from '../services/genealogyService';

export interface BirthFormState {
  child_code: string;
  child_display_name: string;
  date: string;
  sex: string;
  animal_type: string;
  weight?: number;
  mother_reference: string;
  mother_animal_id?: string;
  father_reference: string;
  father_animal_id?: string;
  condition: string;
  observation: string;
}

/** An empty form dated on the farm's calendar day. */
export function emptyBirthForm(today: string = localToday()): BirthFormState {
  return {
    child_code: '',
    child_display_name: '',
    date: today,
    sex: 'hembra',
    animal_type: 'vacuno',
    mother_reference: '',
    father_reference: '',
    condition: 'Sano',
    observation: '',
  };
}

/** The calf's code as the form knows it before the save: the typed one, or the date code. */
export function registrationCode(form: BirthFormState): string {
  return form.child_code.trim() || `Nacimiento_${form.date.replaceAll('-', '')}`;
}

/**
 * What the screen registers: a linked parent's typed reference is left out, and an empty code is
 * sent empty, so the database gives the calf the next free date code ("_2" for a second calf of
 * the day) instead of refusing a code already taken.
 */
export function registrationInput(form: BirthFormState): GenealogyBirthInput {
  const input: GenealogyBirthInput = { ...form, child_code: form.child_code.trim() };
  if (form.mother_animal_id) delete input.mother_reference;
  if (form.father_animal_id) delete input.father_reference;
  return input;
}

/** The toasts after a registration: the cycle is named only when it was opened. */
export function registrationToasts(result: {
  reproduction_cycle_opened?: boolean;
  reproduction_cycle_warning?: string;
}): { success: string; warning?: string } {
  const success = result.reproduction_cycle_opened
    ? 'Nacimiento registrado. Ciclo reproductivo iniciado.'
    : 'Nacimiento registrado';
  return result.reproduction_cycle_warning
    ? { success, warning: result.reproduction_cycle_warning }
    : { success };
}
