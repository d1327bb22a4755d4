import { describe, expect, it } from 'vitest';
import { lossCategory, sireOptionLabel, validateReproductionEvent, type EventEntry } from './eventValidation';

const TODAY = '2026-05-10';
const cycle = {
  calving_date: '2026-01-01',
  waiting_period_days: 50,
  mother_status: 'activo',
  last_service_date: null as string | null,
  last_check_result: null as 'positive' | 'negative' | null,
  last_check_date: null as string | null,
  last_heat_date: null as string | null,
};
const served = { ...cycle, last_service_date: '2026-03-01' };
const positive = { ...served, last_check_result: 'positive' as const, last_check_date: '2026-04-01' };

const entry = (
  eventType: EventEntry['eventType'],
  eventDate: string,
  lossGestationalAgeDays = '',
): EventEntry => ({
  eventType,
  eventDate,
  lossGestationalAgeDays,
});

describe('validateReproductionEvent', () => {
  // Each rule on both sides of its edge: [name, cycle, entry, objections].
  it.each([
    ['today', cycle, entry('heat', TODAY), []],
    ['tomorrow', cycle, entry('heat', '2026-05-11'), ['La fecha del evento no puede estar en el futuro.']],
    ['on calving', cycle, entry('heat', '2026-01-01'), []],
    [
      'before calving',
      cycle,
      entry('heat', '2025-12-31'),
      ['La fecha (2025-12-31) es anterior al parto del ciclo (2026-01-01).'],
    ],
    ['mother Active', { ...cycle, mother_status: 'Active' }, entry('heat', TODAY), []],
    [
      'mother sold',
      { ...cycle, mother_status: 'vendido' },
      entry('heat', TODAY),
      ['El animal esta en estado "vendido". Solo se permiten eventos en animales activos.'],
    ],
    ['service at VWP', cycle, entry('service', '2026-02-20'), []],
    [
      'service a day before VWP',
      cycle,
      entry('service', '2026-02-19'),
      [
        'Servicio antes del periodo de espera voluntario (VWP 50d). La fecha minima recomendada es 2026-02-20.',
      ],
    ],
    ['VWP 0', { ...cycle, waiting_period_days: 0 }, entry('service', '2026-01-02'), []],
    [
      'check without service',
      cycle,
      entry('pregnancy_check', TODAY),
      ['No hay un servicio registrado en este ciclo. Registra primero el servicio antes del chequeo.'],
    ],
    ['check 25 days after', served, entry('pregnancy_check', '2026-03-26'), []],
    [
      'check 24 days after',
      served,
      entry('pregnancy_check', '2026-03-25'),
      [
        'El chequeo es a solo 24d del servicio. Los metodos de deteccion (ecografia/PAG) son fiables desde ~28d; antes da falsos negativos.',
      ],
    ],
    [
      'check before the service',
      served,
      entry('pregnancy_check', '2026-02-25'),
      [
        'El chequeo no puede ser anterior al ultimo servicio (2026-03-01).',
        'El chequeo es a solo -4d del servicio. Los metodos de deteccion (ecografia/PAG) son fiables desde ~28d; antes da falsos negativos.',
      ],
    ],
    [
      'loss without positive check',
      served,
      entry('pregnancy_loss', TODAY, '100'),
      ['No hay un chequeo positivo previo en este ciclo. La perdida solo aplica tras una prenez confirmada.'],
    ],
    ['loss at 320', positive, entry('pregnancy_loss', TODAY, '320'), []],
    [
      'loss at 321',
      positive,
      entry('pregnancy_loss', TODAY, '321'),
      ['La edad gestacional debe estar entre 0 y 320 dias.'],
    ],
    [
      'loss age not a number',
      positive,
      entry('pregnancy_loss', TODAY, 'abc'),
      ['La edad gestacional debe estar entre 0 y 320 dias.'],
    ],
    [
      'heat on the service day',
      served,
      entry('heat', '2026-03-01'),
      [
        'El celo no puede ser anterior o igual al ultimo servicio (2026-03-01). Si hubo un nuevo celo postservicio, registra primero la perdida o un nuevo chequeo negativo.',
      ],
    ],
    ['heat the day after', served, entry('heat', '2026-03-02'), []],
    [
      'service after a positive check',
      positive,
      entry('service', TODAY),
      [
        'Hay un chequeo positivo del 2026-04-01. Para registrar un nuevo servicio, antes registra una perdida de preñez.',
      ],
    ],
    [
      'service a day before the heat',
      { ...cycle, last_heat_date: '2026-03-10' },
      entry('service', '2026-03-09'),
      [],
    ],
    [
      'service two days before the heat',
      { ...cycle, last_heat_date: '2026-03-10' },
      entry('service', '2026-03-08'),
      [
        'El servicio (2026-03-08) es anterior al ultimo celo (2026-03-10). El orden natural es celo → servicio.',
      ],
    ],
  ] as const)('%s', (_name, item, draft, objections) => {
    expect(validateReproductionEvent(item, draft, TODAY)).toEqual(objections);
  });
});

describe('lossCategory', () => {
  it.each([
    ['119', '↳ Categoria: aborto temprano (<120d)'],
    ['120', '↳ Categoria: aborto tardio (120-260d)'],
    ['260', '↳ Categoria: aborto tardio (120-260d)'],
    ['261', '↳ Categoria: mortinato / cercano al termino (>260d)'],
    ['', null],
    ['x', null],
  ])('%s days', (text, category) => {
    expect(lossCategory(text)).toBe(category);
  });
});

it('labels a male by code and trimmed name, or code alone', () => {
  expect(sireOptionLabel({ code: 'T-1', display_name: '  Brujo ' })).toBe('T-1 - Brujo');
  expect(sireOptionLabel({ code: 'T-2', display_name: '   ' })).toBe('T-2');
});
