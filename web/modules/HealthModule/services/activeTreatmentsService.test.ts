import { describe, expect, it, vi } from 'vitest';

vi.mock('@/core/supabase', () => ({ supabase: {} }));

import { toActiveTreatment } from './activeTreatmentsService';

const penicillin = { medicamento: 'Penicilina', ml_por_kg: 0.1, kg_referencia: 400, frecuencia: '24h' };

describe('toActiveTreatment', () => {
  it.each([
    ['null', null, []],
    ['an empty list', [], []],
    ['a text', 'Penicilina', []],
    ['null entries', [null, penicillin, null], [penicillin]],
    ['entries that are no medicine', ['Penicilina', 3, [penicillin], penicillin], [penicillin]],
    ['medicines', [penicillin], [penicillin]],
  ])('keeps only the medicines of a case stored with %s', (_, stored, medicines) => {
    const treatment = toActiveTreatment({ id: 't1', diagnostico: 'Mastitis', medicamentos: stored });
    expect(treatment.medicamentos).toEqual(medicines);
    expect(treatment.diagnostico).toBe('Mastitis');
  });
});
