import { afterEach, describe, expect, it } from 'vitest';
import {
  AGE_PROBLEM,
  WEIGHT_PROBLEM,
  bulkRowProblems,
  buildBulkRows,
  buildEntryParams,
  emptyBulkAnimalRow,
  estimateBirthDateFromAge,
  formatTempCode,
  headCountRefusal,
  parseDecimal,
  parseEntryWeight,
  type BulkAnimalRow,
} from './herdEntry';

const originalTz = process.env.TZ;
afterEach(() => {
  process.env.TZ = originalTz;
});

const row = (fields: Partial<BulkAnimalRow>): BulkAnimalRow => ({ ...emptyBulkAnimalRow(), ...fields });

describe('temporary codes and weights', () => {
  it.each([
    [7, 'TEMP-0007'],
    [1, 'TEMP-0001'],
    [9999, 'TEMP-9999'],
    [12345, 'TEMP-12345'],
  ])('number %i is %s', (n, code) => {
    expect(formatTempCode(n)).toBe(code);
  });

  it.each([
    ['350,5', 350.5],
    [' 420 ', 420],
    ['0', null],
    ['', null],
    ['-3', null],
    ['abc', null],
  ])('weight %j reads %j', (text, weight) => {
    expect(parseEntryWeight(text)).toBe(weight);
  });

  it.each([
    ['1,5', 'La cantidad debe ser un número entero de cabezas.'],
    ['0.4', 'La cantidad debe ser un número entero de cabezas.'],
    ['12', null],
    ['0', null],
    ['-3', null],
    ['', null],
  ])('a head count typed %j is refused with %j', (text, refusal) => {
    expect(headCountRefusal(parseDecimal(text))).toBe(refusal);
  });
});

describe('a row whose typed age or weight cannot be kept', () => {
  it.each([
    ['nothing typed', '', '', {}],
    ['an age and a weight', '3,5', '350,5', {}],
    ['age 0 and age 30', '0', '1', {}],
    ['a weight of -50', '', '-50', { weight: WEIGHT_PROBLEM }],
    ['a weight of 0', '', '0', { weight: WEIGHT_PROBLEM }],
    ['a weight that is no number', '', '12kg', { weight: WEIGHT_PROBLEM }],
    ['an age of -3', '-3', '', { age: AGE_PROBLEM }],
    ['an age of 30.5', '30.5', '', { age: AGE_PROBLEM }],
    ['both', 'tres', '-1', { age: AGE_PROBLEM, weight: WEIGHT_PROBLEM }],
  ])('%s', (_name, age, weight, problems) => {
    expect(bulkRowProblems(row({ age_years: age, entry_weight: weight }))).toEqual(problems);
  });
});

describe('estimateBirthDateFromAge', () => {
  const now = new Date(2026, 2, 15, 12, 0);
  it.each([
    ['3.5', '2022-09-15'],
    ['1,5', '2024-09-15'],
    ['0', '2026-03-15'],
    ['30', '1996-03-15'],
    ['30.5', null],
    ['31', null],
    ['-1', null],
    ['tres', null],
    ['   ', null],
  ])('age %j gives %j', (age, date) => {
    expect(estimateBirthDateFromAge(age, now)).toBe(date);
  });

  it('runs a day past the month end into the next month', () => {
    expect(estimateBirthDateFromAge('0.0833', new Date(2026, 2, 31, 9, 0))).toBe('2026-03-03');
  });

  it.each([12, 21])('takes the local date west of UTC, at %i:00 too', (hour) => {
    process.env.TZ = 'America/Caracas';
    const at = new Date(Date.UTC(2026, 2, 15, hour + 4, 0));
    expect(estimateBirthDateFromAge('2', at)).toBe('2024-03-15');
  });
});

describe('the rows and entry sent to bulk_create_animals', () => {
  it('codes from tag, practical code, chip, else the temporary number of the row place', () => {
    const rows = buildBulkRows(
      [
        row({ code: ' A-1 ' }),
        row({ practical_code: 'P7', chip_code: 'C9' }),
        row({ chip_code: ' C3 ' }),
        row({}),
      ],
      { next: 5, origin: 'compra', loteName: 'Mautas', loteId: 'lote-1' },
    );
    expect(rows.map((r) => r.code)).toEqual(['A-1', 'P7', 'C3', 'TEMP-0008']);
    expect(rows[2]).toMatchObject({
      chip_code: 'C3',
      practical_code: null,
      status: 'activo',
      origin: 'compra',
    });
  });

  it('next 5 gives the codeless third row TEMP-0007', () => {
    const rows = buildBulkRows([row({ code: 'X1' }), row({ code: 'X2' }), row({})], {
      next: 5,
      origin: 'compra',
      loteName: null,
      loteId: null,
    });
    expect(rows[2].code).toBe('TEMP-0007');
    expect(rows[2]).toMatchObject({ current_lote: null, current_lote_id: null });
  });

  it('marks a computed birth date estimated and none verified', () => {
    const now = new Date(2026, 2, 15, 12, 0);
    const [aged, unaged] = buildBulkRows([row({ age_years: '2' }), row({ age_years: '31' })], {
      next: 1,
      origin: 'nacimiento',
      loteName: null,
      loteId: null,
      now,
    });
    expect(aged).toMatchObject({ birth_date: '2024-03-15', birth_date_confidence: 'estimated' });
    expect(unaged).toMatchObject({ birth_date: null, birth_date_confidence: 'verified' });
  });

  it.each([
    [
      'compra with a supplier',
      { procedencia: 'compra', rowCount: 1, loteText: ' mautas', ownerText: 'x', supplierText: ' Don Luis ' },
      'Propias',
      'Compra — 1 animal · proveedor: Don Luis',
      ' mautas',
    ],
    [
      'medianería with a padded owner',
      { procedencia: 'medianeria', rowCount: 3, loteText: '', ownerText: '  El Álamo ', supplierText: '' },
      'El Álamo',
      'Medianería — 3 animales · dueño: El Álamo',
      'General',
    ],
  ] as const)('%s', (_name, plan, owner, observation, lote) => {
    const params = buildEntryParams({ ...plan, profileId: null });
    expect(params.p_owner).toBe(owner);
    expect(params.p_entry.observation).toBe(observation);
    expect(params.p_entry.lote).toBe(lote);
    expect(params.p_entry.payload.lote).toBe(plan.loteText);
  });
});
