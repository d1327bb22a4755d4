import { describe, expect, it, vi } from 'vitest';
import {
  autoBirthCode,
  FATHER_NOT_MALE,
  findParent,
  isBulkBirthRowFilled,
  MOTHER_NOT_FEMALE,
  MOTHER_NOT_FOUND,
  newBulkBirthRow,
  saveBulkBirths,
  toBulkBirthInput,
  validateBulkBirthRow,
  type BulkBirthDraft,
  type BulkBirthContext,
  type NewMotherRequest,
} from './bulkBirths';

const TODAY = '2025-03-07';
const row = (fields: Partial<BulkBirthDraft> = {}): BulkBirthDraft => ({
  ...newBulkBirthRow(TODAY),
  ...fields,
});

describe('bulk birth rows', () => {
  it('counts a row as filled only by a reference, code, weight or note', () => {
    expect(isBulkBirthRowFilled(row({ date: '2025-01-01', sex: 'macho', animal_type: 'bufalo' }))).toBe(
      false,
    );
    expect(isBulkBirthRowFilled(row({ notes: ' x ' }))).toBe(true);
    expect(isBulkBirthRowFilled(row({ weight: '  ' }))).toBe(false);
  });

  it.each([
    [{ mother_ref: '  ' }, 'Falta la madre'],
    [{ mother_ref: 'V', date: '' }, 'Falta la fecha'],
    [{ mother_ref: 'V', date: '2025-03-08' }, 'La fecha es futura'],
    [{ mother_ref: 'V', date: TODAY }, undefined],
    [{ mother_ref: 'V', sex: '' }, 'Falta el sexo'],
    [{ mother_ref: 'V', weight: '-50' }, 'El peso debe ser un número mayor que 0'],
    [{ mother_ref: 'V', weight: '0' }, 'El peso debe ser un número mayor que 0'],
    [{ mother_ref: 'V', weight: '3 kg' }, 'El peso debe ser un número mayor que 0'],
    [{ mother_ref: 'V', weight: '32,5' }, undefined],
  ])('%j checks as %s', (fields, expected) => {
    expect(validateBulkBirthRow(row(fields), TODAY)).toBe(expected);
  });

  it.each([
    ['32,5', 32.5],
    ['0', undefined],
    ['-1', undefined],
    ['x', undefined],
    ['', undefined],
  ])('weight %j is sent as %s', (weight, expected) => {
    expect(toBulkBirthInput(row({ weight }), 'm1', null).weight).toBe(expected);
  });

  it('sends the trimmed code, notes, the mother id and the father as id or reference', () => {
    expect(
      toBulkBirthInput(row({ child_code: ' C-1 ', notes: ' ojo ' }), 'm1', { reference: 'Toro' }),
    ).toEqual({
      child_code: 'C-1',
      date: TODAY,
      sex: 'hembra',
      animal_type: 'vacuno',
      mother_animal_id: 'm1',
      observation: 'ojo',
      father_reference: 'Toro',
    });
    const withBull = toBulkBirthInput(row(), 'm1', { animalId: 'b1' });
    expect([withBull.father_animal_id, withBull.father_reference, withBull.observation]).toEqual([
      'b1',
      undefined,
      undefined,
    ]);
  });

  it.each([
    ['2024-03-05', 'Vaca 12', 'Nacimiento_20240305_Vaca12'],
    ['2024-03-05', '!!', 'Nacimiento_20240305'],
    ['2024-03-05', ' A_b-1 ', 'Nacimiento_20240305_A_b-1'],
  ])('"Auto" of %s with mother %j is %s', (date, mother, code) => {
    expect(autoBirthCode(date, mother)).toBe(code);
  });

  it('gives every new row its own key', () => {
    expect(newBulkBirthRow().key).not.toBe(newBulkBirthRow().key);
    expect(newBulkBirthRow('2025-01-02')).toMatchObject({
      date: '2025-01-02',
      sex: 'hembra',
      animal_type: 'vacuno',
    });
  });
});

function context(herd: Record<string, string> = {}, overrides: Partial<BulkBirthContext> = {}) {
  const calls: string[] = [];
  const ctx: BulkBirthContext = {
    today: TODAY,
    resolveAnimal: vi.fn(async (reference: string) => {
      calls.push(`find ${reference}`);
      const id = herd[reference.toLowerCase()];
      return id ? { id } : null;
    }),
    createMothers: vi.fn(async (requests: NewMotherRequest[]) => {
      calls.push(`create ${requests.map((r) => r.ref).join(',')}`);
      return new Map(
        requests.map((r): [string, string] => [r.ref.toLowerCase(), `new-${r.ref.toLowerCase()}`]),
      );
    }),
    saveBirth: vi.fn(async (input) => {
      calls.push(
        `birth ${input.mother_animal_id} ${input.father_animal_id ?? input.father_reference ?? '-'}`,
      );
    }),
    ...overrides,
  };
  return { ctx, calls };
}

describe('saving bulk births', () => {
  it('creates one mother for three spellings and checks every row before anything is written', async () => {
    const { ctx, calls } = context({ 'toro 1': 'bull' });
    const outcomes = await saveBulkBirths(
      [
        row({ mother_ref: 'Vaca Nueva', mother_create: true, animal_type: 'bufalo', father_ref: 'Toro 1' }),
        row({ mother_ref: 'vaca nueva', mother_create: true, father_ref: 'TORO 1' }),
        row({ mother_ref: 'VACA NUEVA ', mother_create: true, child_code: ' K-3 ', father_ref: 'Pajuela' }),
        row({ mother_ref: 'Vaca Nueva', mother_create: true, date: '2025-03-08' }),
      ],
      ctx,
    );
    expect(ctx.createMothers).toHaveBeenCalledWith([{ ref: 'Vaca Nueva', animal_type: 'bufalo' }]);
    expect(calls).toEqual([
      'create Vaca Nueva',
      'find Toro 1',
      'birth new-vaca nueva bull',
      'birth new-vaca nueva bull',
      'find Pajuela',
      'birth new-vaca nueva Pajuela',
    ]);
    expect(outcomes.map((o) => [o.label, o.ok, o.motherCreated, o.error])).toEqual([
      ['Cría #1', true, true, undefined],
      ['Cría #2', true, true, undefined],
      ['K-3', true, true, undefined],
      ['Cría #4', false, false, 'La fecha es futura'],
    ]);
  });

  it('looks up a typed mother before new mothers exist, once per reference', async () => {
    const { ctx, calls } = context({ 'v-1': 'cow' });
    const outcomes = await saveBulkBirths(
      [
        row({ mother_ref: 'Nueva', mother_create: true }),
        row({ mother_ref: 'nueva' }),
        row({ mother_ref: 'V-1' }),
        row({ mother_ref: 'v-1' }),
        row({ mother_ref: 'x', mother_animal_id: 'chosen' }),
      ],
      ctx,
    );
    expect(calls.slice(0, 3)).toEqual(['find nueva', 'find V-1', 'create Nueva']);
    expect(outcomes.map((o) => [o.ok, o.motherReused, o.error])).toEqual([
      [true, false, undefined],
      [false, false, MOTHER_NOT_FOUND],
      [true, true, undefined],
      [true, true, undefined],
      [true, true, undefined],
    ]);
  });

  it('marks a mother missing from the creation answer, goes on after a failed birth, and stops on a failed creation', async () => {
    const partial = context(
      {},
      {
        createMothers: async () => new Map([['a', 'new-a']]),
        saveBirth: vi
          .fn()
          .mockRejectedValueOnce(new Error('Ya existe un animal con el código K'))
          .mockRejectedValueOnce({})
          .mockResolvedValue(undefined),
      },
    );
    const outcomes = await saveBulkBirths(
      [
        row({ mother_ref: 'A', mother_create: true }),
        row({ mother_ref: 'B', mother_create: true }),
        row({ mother_ref: 'A', mother_create: true }),
        row({ mother_ref: 'A', mother_create: true }),
      ],
      partial.ctx,
    );
    expect(outcomes.map((o) => o.error)).toEqual([
      'Nacimiento: Ya existe un animal con el código K',
      'No se pudo crear la madre',
      'Nacimiento: no se pudo registrar; vuelve a intentarlo.',
      undefined,
    ]);

    const failing = context(
      {},
      { createMothers: async () => Promise.reject(new Error('Crear madres: sin red')) },
    );
    await expect(
      saveBulkBirths([row({ mother_ref: 'A', mother_create: true })], failing.ctx),
    ).rejects.toThrow('Crear madres: sin red');
    expect(failing.ctx.saveBirth).not.toHaveBeenCalled();
  });
});

describe('parents of the right sex', () => {
  const animal = (id: string, sex: string, code: string, chip: string | null = null) => ({
    id,
    code,
    display_name: null,
    chip_code: chip,
    practical_code: null,
    sex,
    animal_type: 'vacuno',
    origin: null,
  });
  const herd = {
    females: [animal('cow', 'hembra', 'V-7', 'CH-9')],
    males: [animal('bull', 'macho', 'T-1'), animal('bull2', 'macho', 'X-2')],
  };

  it.each([
    ['v-7', 'mother', { id: 'cow' }],
    ['ch-9', 'mother', { id: 'cow' }],
    ['T-1', 'mother', { wrongSex: true }],
    ['T-1', 'father', { id: 'bull' }],
    ['V-7', 'father', { wrongSex: true }],
    ['Z-0', 'mother', null],
    ['Z-0', 'father', null],
  ] as const)('%s as %s finds %j', (reference, role, expected) => {
    expect(findParent(herd, reference, role)).toEqual(expected);
  });

  it('makes a bull typed as mother and a cow typed as father row errors, and registers the rest', async () => {
    const { ctx } = context(
      {},
      { resolveAnimal: vi.fn(async (reference: string, role) => findParent(herd, reference, role)) },
    );
    const outcomes = await saveBulkBirths(
      [
        row({ mother_ref: 'T-1', child_code: 'C-1' }),
        row({ mother_ref: 'V-7', father_ref: 'v-7', child_code: 'C-2' }),
        row({ mother_ref: 'V-7', father_ref: 'X-2', child_code: 'C-3' }),
      ],
      ctx,
    );
    expect(outcomes.map((o) => [o.label, o.ok, o.motherReused, o.error])).toEqual([
      ['C-1', false, false, MOTHER_NOT_FEMALE],
      ['C-2', false, false, FATHER_NOT_MALE],
      ['C-3', true, true, undefined],
    ]);
    expect(ctx.saveBirth).toHaveBeenCalledTimes(1);
    expect(ctx.saveBirth).toHaveBeenCalledWith(
      expect.objectContaining({ mother_animal_id: 'cow', father_animal_id: 'bull2' }),
    );
  });
});
