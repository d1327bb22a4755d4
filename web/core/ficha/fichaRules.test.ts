import { describe, expect, it } from 'vitest';
import { activeFichaTab, visibleFichaTabs, type FichaTabAvailability } from './fichaTabs';
import { completenessTone, computeFichaCompleteness } from './fichaCompleteness';
import type { Animal } from '../animals/animalTypes';

const none: FichaTabAvailability = {
  sanidad: true,
  pesaje: true,
  reproduccion: true,
  ubicacion: true,
  genealogia: true,
  historial: true,
  destete: false,
  ceba: false,
  produccion: false,
};
const EIGHT = [
  'Información',
  'Sanidad',
  'Pesaje',
  'Reproducción',
  'Ubicación',
  'Genealogía',
  'Historial',
  'Notas',
];

describe('the tabs shown', () => {
  it.each([
    ['a female without lactation, fattening or weaning', 'hembra', none, EIGHT],
    ['a male in the same case', 'macho', none, EIGHT.filter((l) => l !== 'Reproducción')],
    ['an animal of unknown sex', 'desconocido', none, EIGHT.filter((l) => l !== 'Reproducción')],
    ['no animal loaded yet', undefined, none, EIGHT.filter((l) => l !== 'Reproducción')],
    [
      'a female while the availability is unknown',
      'hembra',
      null,
      [
        'Información',
        'Sanidad',
        'Pesaje',
        'Reproducción',
        'Destete',
        'Ubicación',
        'Ceba',
        'Producción',
        'Genealogía',
        'Historial',
        'Notas',
      ],
    ],
    [
      'a male with fattening and milk rows',
      'macho',
      { ...none, ceba: true, produccion: true },
      [
        'Información',
        'Sanidad',
        'Pesaje',
        'Ubicación',
        'Ceba',
        'Producción',
        'Genealogía',
        'Historial',
        'Notas',
      ],
    ],
  ])('%s', (_case, sex, availability, labels) => {
    expect(visibleFichaTabs(sex, availability).map((t) => t.label)).toEqual(labels);
  });

  it('falls back to the first tab when the chosen one is hidden', () => {
    const shown = visibleFichaTabs('hembra', none);
    expect(activeFichaTab('ceba', shown)).toBe('informacion');
    expect(activeFichaTab('reproduccion', shown)).toBe('reproduccion');
    expect(activeFichaTab('ceba', visibleFichaTabs('hembra', null))).toBe('ceba');
  });
});

const full: Animal = {
  id: 'a',
  code: 'V-1',
  display_name: 'Luna',
  animal_type: 'vacuno',
  sex: 'hembra',
  status: 'activo',
  birth_date: '2020-01-01',
  origin: 'comprado',
  notes: null,
  created_at: '',
  breed: 'Brahman',
  color_markings: 'Blanca',
  physical_marks: null,
  entry_weight: 200,
  current_weight: 420,
  current_lote: 'Ordeño',
  current_lote_id: null,
  current_potrero_id: null,
  merged_into: null,
  photo_url: 'https://fotos/luna.jpg',
  mother_animal_id: 'm',
  father_animal_id: 'f',
  chip_code: null,
  practical_code: null,
  owner: null,
};
const codeOnly: Animal = {
  ...full,
  display_name: null,
  sex: 'desconocido',
  birth_date: null,
  breed: '',
  color_markings: null,
  photo_url: null,
  entry_weight: 0,
  current_weight: null,
  current_lote: null,
  mother_animal_id: null,
  father_animal_id: null,
};

describe('completeness', () => {
  it.each([
    ['every field and an event', full, 1, 95, 'success'],
    ['every field, no event', full, 0, 85, 'success'],
    ['a code only', codeOnly, 0, 5, 'danger'],
    [
      'code, sex, breed, birth and both parents',
      {
        ...codeOnly,
        sex: 'macho',
        breed: 'Gyr',
        birth_date: '2021-02-02',
        mother_animal_id: 'm',
        father_animal_id: 'f',
      },
      0,
      55,
      'warning',
    ],
  ])('%s', (_case, animal, events, score, tone) => {
    expect(computeFichaCompleteness(animal, events)).toBe(score);
    expect(completenessTone(computeFichaCompleteness(animal, events))).toBe(tone);
  });

  it('draws the colour bands at 80 and 50', () => {
    expect([79, 80, 49, 50].map(completenessTone)).toEqual(['warning', 'success', 'danger', 'warning']);
  });
});
