import { describe, expect, it } from 'vitest';
import {
  formatAnimalAge,
  formatPedigreeDate,
  generationCaption,
  pregnancyStatusLabel,
  relationLabel,
  reproductionStatusLabel,
  sexLabelOf,
  statusBadgeStyle,
  weaningStatusLabel,
} from './pedigreeFormat';

describe('tree words', () => {
  it.each([
    [relationLabel, 'father', 'Padre'],
    [relationLabel, 'child_via_mother', 'Hijo (materno)'],
    [relationLabel, 'both', 'Descendencia'],
    [relationLabel, 'father.dam', 'father.dam'],
    [weaningStatusLabel, 'due', 'Por revisar'],
    [weaningStatusLabel, 'ineligible', 'No aplica'],
    [reproductionStatusLabel, 'apta_servicio', 'Apta'],
    [reproductionStatusLabel, 'chequeo_pendiente', 'Chequeo pendiente'],
    [pregnancyStatusLabel, 'unknown', 'Sin chequeo'],
    [pregnancyStatusLabel, 'otra', 'otra'],
  ])('%o labels %s as %s', (label, value, expected) => {
    expect(label(value)).toBe(expected);
  });

  it.each([
    ['macho', 'Macho'],
    ['hembra', 'Hembra'],
    ['desconocido', 'Desconocido'],
    [null, 'Desconocido'],
  ])('sex %s reads %s', (sex, expected) => {
    expect(sexLabelOf(sex)).toBe(expected);
  });

  it.each([
    ['activo', 'semantic-success'],
    ['vendido', 'semantic-warning'],
    ['muerto', 'semantic-danger'],
    ['transferido', 'accent'],
    ['raro', 'content-muted'],
  ])('a %s badge is in %s', (status, colour) => {
    expect(statusBadgeStyle(status).className).toContain(colour);
  });

  it.each([
    [1, 'Padres'],
    [2, 'Abuelos'],
    [3, 'Bisabuelos'],
    [4, 'Gen 4'],
  ])('generation %i is captioned %s', (depth, caption) => {
    expect(generationCaption(depth)).toBe(caption);
  });
});

describe('dates and ages', () => {
  it.each([
    ['2024-06-01', '01/06/2024'],
    ['', 'Sin fecha'],
    [null, 'Sin fecha'],
    ['01/06/2024', '01/06/2024'],
  ])('formatPedigreeDate(%j) is %s', (text, expected) => {
    expect(formatPedigreeDate(text)).toBe(expected);
  });

  it.each([
    ['2025-01-15', new Date(2025, 2, 20, 10), '2m 5d'],
    ['2025-03-20', new Date(2025, 2, 20, 10), '0m 0d'],
    // 31 January moves to 3 March, past the day seen: a month less, and no negative days.
    ['2025-01-31', new Date(2025, 2, 1, 12), '1m 0d'],
    ['2024-01-31', new Date(2024, 2, 5, 12), '1m 3d'],
    ['2025-1-x', new Date(2025, 2, 20), 'Sin fecha'],
    ['15/01/2025', new Date(2025, 2, 20), 'Sin fecha'],
    ['', new Date(2025, 2, 20), 'Sin fecha'],
  ])('born %s, seen %s, is %s old', (birth, now, expected) => {
    expect(formatAnimalAge(birth, now)).toBe(expected);
  });
});
