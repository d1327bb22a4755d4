import { describe, expect, it } from 'vitest';
import { HACIENDA_DATA_LABELS, HACIENDA_DATA_SHORT_LABELS } from './haciendaDataLabels';
import { countLine, daysRemainingBadge, labelOf, matchesTypedName, previewEntries } from './trashRules';

describe('the typed farm name', () => {
  it.each([
    [' La Esperanza ', 'La Esperanza', true],
    ['La Esperanza', 'La Esperanza', true],
    ['la esperanza', 'La Esperanza', false],
    ['La  Esperanza', 'La Esperanza', false],
    ['La Esperanza', 'La Esperanza ', false],
    ['La Esperanza ', 'La Esperanza ', false],
    ['Él', 'El', false],
    ['', '', true],
  ])('%j against %j → %s', (typed, nombre, ok) => {
    expect(matchesTypedName(typed, nombre)).toBe(ok);
  });
});

it.each([
  [-1, 'Expira hoy', 'danger'],
  [0, 'Expira hoy', 'danger'],
  [1, '1 día restante', 'danger'],
  [7, '7 días restantes', 'danger'],
  [8, '8 días restantes', 'warning'],
])('%i days left → %s in the %s colour', (days, text, tone) => {
  expect(daysRemainingBadge(days)).toEqual({ text, tone });
});

it('orders a preview by count, ties in the server order, and shows unknown tables by name', () => {
  const preview = { sales: 12, buyers: 1, animals: 3, potreros: 3, tabla_nueva: 1 };
  expect(previewEntries(preview)).toEqual([
    ['sales', 12],
    ['animals', 3],
    ['potreros', 3],
    ['buyers', 1],
    ['tabla_nueva', 1],
  ]);
  expect(labelOf(HACIENDA_DATA_LABELS, 'treatments')).toBe('tratamientos sanitarios');
  expect(labelOf(HACIENDA_DATA_SHORT_LABELS, 'treatments')).toBe('tratamientos');
  expect(labelOf(HACIENDA_DATA_LABELS, 'tabla_nueva')).toBe('tabla_nueva');
  expect(labelOf(HACIENDA_DATA_LABELS, 'constructor')).toBe('constructor');
  expect(Object.keys(HACIENDA_DATA_SHORT_LABELS)).toEqual(Object.keys(HACIENDA_DATA_LABELS));
});

it.each([
  [undefined, '—'],
  [{ loading: true, error: null }, 'Contando datos...'],
  [{ loading: false, error: 'sin red' }, 'sin red'],
  [{ loading: false, error: null, preview: {} }, 'Sin datos'],
  [
    { loading: false, error: null, preview: { animals: 1200, sales: 34 } },
    `${(1234).toLocaleString()} filas de datos`,
  ],
])('count line of %j → %s', (state, text) => {
  expect(countLine(state)).toBe(text);
});
