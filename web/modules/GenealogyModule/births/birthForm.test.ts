import { describe, expect, it } from 'vitest';
import { emptyBirthForm, registrationInput, registrationToasts } from './birthForm';

describe('single birth registration', () => {
  it('sends an empty code for the database to number and leaves out the references of linked parents', () => {
    const form = {
      ...emptyBirthForm('2025-03-07'),
      child_code: '  ',
      mother_reference: 'V-1',
      mother_animal_id: 'm1',
      father_reference: 'Toro X',
    };
    const input = registrationInput(form);
    expect(input.child_code).toBe('');
    expect('mother_reference' in input).toBe(false);
    expect(input).toMatchObject({ mother_animal_id: 'm1', father_reference: 'Toro X', condition: 'Sano' });
    expect(registrationInput({ ...form, child_code: ' K-1 ' }).child_code).toBe('K-1');
  });

  it.each([
    [{ reproduction_cycle_opened: true }, { success: 'Nacimiento registrado. Ciclo reproductivo iniciado.' }],
    [{ reproduction_cycle_opened: false }, { success: 'Nacimiento registrado' }],
    [{}, { success: 'Nacimiento registrado' }],
    [
      { reproduction_cycle_opened: false, reproduction_cycle_warning: 'Sin permiso' },
      { success: 'Nacimiento registrado', warning: 'Sin permiso' },
    ],
  ])('a registration answering %j toasts %j', (result, toasts) => {
    expect(registrationToasts(result)).toEqual(toasts);
  });
});
