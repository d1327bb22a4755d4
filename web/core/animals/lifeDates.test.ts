import { describe, expect, it } from 'vitest';
import { eventDateProblem, isDateRefusal } from './lifeDates';

describe('eventDateProblem', () => {
  it.each([
    [
      'la muerte',
      '2026-12-01',
      '2026-12-11',
      'La fecha de la muerte (01/12/2026) es anterior al nacimiento del animal (11/12/2026).',
    ],
    [
      'la venta',
      '2027-06-01',
      '2023-05-04',
      'La fecha de la venta (01/06/2027) no puede ser posterior a hoy (18/12/2026).',
    ],
    [
      'el pesaje',
      '2026-12-19',
      null,
      'La fecha del pesaje (19/12/2026) no puede ser posterior a hoy (18/12/2026).',
    ],
    ['la muerte', '', '2026-12-11', 'La fecha de la muerte es obligatoria.'],
    // The edges are days of the life: the birth date and today.
    ['la muerte', '2026-12-11', '2026-12-11', null],
    ['la muerte', '2026-12-18', '2026-12-11', null],
    // A birth read with its time still compares by its day; no birth date, no lower bound.
    ['la muerte', '2026-12-11', '2026-12-11T00:00:00', null],
    ['la venta', '1990-01-01', undefined, null],
  ])('%s on %s for a birth on %s', (phrase, day, birth, problem) => {
    expect(eventDateProblem(phrase, day, birth, '2026-12-18')).toBe(problem);
  });
});

describe('isDateRefusal', () => {
  it.each([
    ['La fecha de la muerte (10/12/2026) es anterior al pesaje del 15/12/2026.', true],
    [
      'Sin fecha de nacimiento, la vida del animal empieza en su entrada (10/12/2026), posterior a la nota del 01/12/2026.',
      true,
    ],
    ['Uno o más animales no están activos en esta hacienda.', false],
    ['No se pudo registrar la baja. Vuelve a intentarlo.', false],
  ])('%s', (text, dated) => {
    expect(isDateRefusal(text)).toBe(dated);
  });
});
