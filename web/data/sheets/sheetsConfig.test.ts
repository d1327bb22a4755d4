import { describe, expect, it, vi } from 'vitest';

vi.mock('@/core/supabase', () => ({ supabase: {} }));
const { DEFAULT_SHEETS_CONFIG, extractSpreadsheetId, normalizeSheetsConfig, sheetsConfigProblem } =
  await import('./sheetsConfig');

describe('extractSpreadsheetId', () => {
  it.each([
    ['https://docs.google.com/spreadsheets/d/1AbC-d_E9/edit#gid=0', '1AbC-d_E9'],
    ['  https://docs.google.com/spreadsheets/d/XyZ/  ', 'XyZ'],
    ['   1AbC-d_E9   ', '1AbC-d_E9'],
    ['    ', ''],
    ['', ''],
    ['docs.google.com/spreadsheets/d/?x', 'docs.google.com/spreadsheets/d/?x'],
  ])('%j gives %j', (text, id) => {
    expect(extractSpreadsheetId(text)).toBe(id);
  });
});

describe('normalizeSheetsConfig', () => {
  it.each([
    ['null', null, { ...DEFAULT_SHEETS_CONFIG }],
    ['absent', undefined, { ...DEFAULT_SHEETS_CONFIG }],
    ['enabled "x"', { enabled: 'x' }, { ...DEFAULT_SHEETS_CONFIG, enabled: true }],
    ['enabled 0', { enabled: 0 }, { ...DEFAULT_SHEETS_CONFIG, enabled: false }],
    ['enabled ""', { enabled: '' }, { ...DEFAULT_SHEETS_CONFIG, enabled: false }],
    [
      'blank and padded tab names, an address as id',
      {
        enabled: true,
        spreadsheetId: 'https://docs.google.com/spreadsheets/d/abc123/edit#gid=0',
        sheetFinanzas: '   ',
        sheetNomina: '  Pagos  ',
        sheetPrestamos: 42,
      },
      {
        ...DEFAULT_SHEETS_CONFIG,
        enabled: true,
        spreadsheetId: 'abc123',
        sheetNomina: 'Pagos',
      },
    ],
  ])('%s', (_name, value, expected) => {
    expect(normalizeSheetsConfig(value)).toEqual(expected);
  });
});

describe('sheetsConfigProblem', () => {
  const base = { ...DEFAULT_SHEETS_CONFIG, enabled: true };
  it.each([
    ['a/b', /solo puede tener letras/],
    ['abc?x=1', /solo puede tener letras/],
    ['abc#gid', /solo puede tener letras/],
    ['..', /solo puede tener letras/],
    ['1AbC-d_E9', null],
    ['https://docs.google.com/spreadsheets/d/1AbC/edit?usp=sharing', null],
  ])('id %j', (spreadsheetId, problem) => {
    const found = sheetsConfigProblem({ ...base, spreadsheetId });
    if (problem) expect(found).toMatch(problem);
    else expect(found).toBeNull();
  });

  it('refuses a 500-character tab name and takes 100', () => {
    expect(sheetsConfigProblem({ ...base, sheetPersonal: 'p'.repeat(500) })).toMatch(/demasiado largo/);
    expect(sheetsConfigProblem({ ...base, sheetPersonal: 'p'.repeat(100) })).toBeNull();
  });
});
