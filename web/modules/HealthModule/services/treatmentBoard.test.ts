import { afterAll, describe, expect, it } from 'vitest';
import {
  boardCounters,
  cardUrgency,
  doseStatus,
  filterBoard,
  nextPendingDose,
  treatmentProgress,
} from './treatmentProgress';
import {
  formatDoseLong,
  formatDoseShort,
  formatEndDate,
  formatForSharing,
  formatFrequency,
  routeLong,
} from './treatmentText';
import type { ActiveTreatment, TreatmentApplication } from './activeTreatmentTypes';

const originalTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalTz;
});

const treatment = (fields: Partial<ActiveTreatment> = {}): ActiveTreatment => ({
  id: 't1',
  animal_id: 'RP-7',
  animal_uuid: null,
  animal_type: 'Vacuno',
  lote: 'Mautas',
  diagnostico: 'Mastitis',
  fecha_inicio: '01/03/2025',
  duracion_dias: 5,
  estado: 'activo',
  medicamentos: [
    {
      medicamento: 'Oxitetraciclina LA',
      dose_mode: 'por_peso',
      ml_por_kg: 1,
      kg_referencia: 10,
      frecuencia: 'Cada 24 horas',
      via: 'intramuscular',
    },
  ],
  aplicaciones: [],
  ...fields,
});

const dose = (id: string, fecha: Date, aplicado = false): TreatmentApplication => ({
  id,
  fecha: fecha.toISOString(),
  aplicado,
});

describe.each(['America/Caracas', 'UTC'])('active treatments in %s', (zone) => {
  const at = (d: number, h: number, m = 0) => {
    process.env.TZ = zone;
    return new Date(2025, 2, d, h, m);
  };

  it('progress by days without doses, by doses with them, full when completed', () => {
    const day3 = at(3, 21, 30);
    expect(treatmentProgress(treatment(), day3)).toMatchObject({ cardLabel: '3/5 dias', percent: 60 });
    expect(treatmentProgress(treatment(), at(20, 9)).cardLabel).toBe('5/5 dias');
    expect(treatmentProgress(treatment({ estado: 'completado' }), day3)).toMatchObject({
      cardLabel: '5/5 dias',
      percent: 100,
    });
    const doses = [
      dose('a', at(1, 8), true),
      dose('b', at(2, 8), true),
      dose('c', at(3, 8)),
      dose('d', at(4, 8)),
    ];
    expect(treatmentProgress(treatment({ aplicaciones: doses }), day3)).toEqual({
      percent: 50,
      cardLabel: '2/4 dosis',
      detailLabel: '2/4 dosis aplicadas',
    });
    expect(treatmentProgress(treatment({ aplicaciones: doses, estado: 'completado' }), day3).cardLabel).toBe(
      '4/4 dosis',
    );
  });

  it('end date: 01/03/2025 plus 5 days is 06/03/2025', () => {
    at(1, 0);
    expect(formatEndDate(treatment())).toBe('06/03/2025');
    expect(formatEndDate(treatment({ fecha_inicio: '31/12/2024', duracion_dias: 1 }))).toBe('01/01/2025');
  });

  it('a dose at 08:00 seen at 10:00 is late but not overdue on its card', () => {
    const now = at(5, 10);
    const t = treatment({ aplicaciones: [dose('a', at(5, 8)), dose('b', at(5, 18)), dose('c', at(6, 8))] });
    expect(boardCounters([t], now)).toEqual({ activos: 1, dosisHoy: 1, atrasados: 1, completados: 0 });
    expect(cardUrgency(t, now)).toBe('soon');
    expect(doseStatus(t.aplicaciones[0], now)).toBe('Atrasado');
    expect(doseStatus(t.aplicaciones[1], now)).toBe('Pendiente');
  });

  it.each<[string, [number, number][], string]>([
    ['yesterday', [[4, 8]], 'overdue'],
    ['midnight today', [[5, 0]], 'today'],
    ['tomorrow 08:00', [[6, 8]], 'soon'],
    ['in five days', [[10, 8]], 'week'],
    ['in ten days', [[15, 8]], 'normal'],
    ['no doses left', [], 'normal'],
  ])('urgency of a next dose %s', (_name, instants, urgency) => {
    const now = at(5, 10);
    const doses = instants.map(([d, h], i) => dose(String(i), at(d, h)));
    expect(cardUrgency(treatment({ aplicaciones: doses }), now)).toBe(urgency);
  });

  it('suspended and completed treatments count nowhere but their own counter and have no urgency', () => {
    const now = at(5, 10);
    const late = [dose('x', at(4, 8))];
    const list = [
      treatment({ id: 's', estado: 'suspendido', aplicaciones: late }),
      treatment({ id: 'c', estado: 'completado', aplicaciones: late }),
    ];
    expect(boardCounters(list, now)).toEqual({ activos: 0, dosisHoy: 0, atrasados: 0, completados: 1 });
    expect(cardUrgency(list[0], now)).toBeNull();
  });

  it('"Próx. 7d" keeps active treatments whose next dose lies in the coming week only', () => {
    const now = at(5, 10);
    const list = [
      treatment({ id: 'soon', aplicaciones: [dose('a', at(7, 8))] }),
      treatment({ id: 'late', aplicaciones: [dose('b', at(5, 8))] }),
      treatment({ id: 'far', aplicaciones: [dose('c', at(20, 8))] }),
      treatment({ id: 'paused', estado: 'suspendido', aplicaciones: [dose('d', at(7, 8))] }),
      treatment({ id: 'other-lot', lote: 'Secas', aplicaciones: [dose('e', at(7, 8))] }),
    ];
    expect(filterBoard(list, 'proximos7', 'Todo', now).map((t) => t.id)).toEqual(['soon', 'other-lot']);
    expect(filterBoard(list, 'proximos7', 'Mautas', now).map((t) => t.id)).toEqual(['soon']);
    expect(filterBoard(list, 'all', 'Todo', now)).toHaveLength(5);
    expect(nextPendingDose(list[0])?.id).toBe('a');
  });
});

it.each([
  [{ dose_mode: 'unica' as const, dosis_ml: 12.5 }, '12.5ml dosis única', '12.5 ml — dosis única'],
  [{ dose_mode: 'unica' as const }, '0ml dosis única', '0 ml — dosis única'],
  [{}, '0.5ml/10kg', '0.5 ml por cada 10 kg'],
])('dose texts of %j', (fields, short, long) => {
  const med = { medicamento: 'X', ml_por_kg: 0.5, kg_referencia: 10, frecuencia: 'Una vez', ...fields };
  expect(formatDoseShort(med)).toBe(short);
  expect(formatDoseLong(med)).toBe(long);
});

it('frequency and route texts', () => {
  const med = { medicamento: 'X', ml_por_kg: 1, kg_referencia: 1, frecuencia: 'Cada 36 horas' };
  expect(formatFrequency({ ...med, intervalo_horas: 36 })).toBe('Cada 36 horas');
  expect(formatFrequency({ ...med, frecuencia: 'Una vez', intervalo_horas: 0 })).toBe('Una vez');
  expect(routeLong('subcutanea')).toBe('Subcutáneo (SC)');
  expect(routeLong('nasal')).toBe('');
});

describe('share text', () => {
  it('with symptoms, person in charge, a route and an own duration', () => {
    const t = treatment({
      descripcion: 'Fiebre',
      responsible: 'Pedro',
      medicamentos: [
        {
          medicamento: 'Oxitetraciclina LA',
          ml_por_kg: 1,
          kg_referencia: 10,
          frecuencia: 'Cada 24 horas',
          via: 'intramuscular',
        },
        {
          medicamento: 'Dipirona',
          dose_mode: 'unica',
          ml_por_kg: 0,
          kg_referencia: 0,
          dosis_ml: 20,
          frecuencia: 'Cada 36 horas',
          intervalo_horas: 36,
          duracion_dias: 1,
        },
      ],
    });
    expect(formatForSharing(t)).toBe(
      [
        '🩺 TRATAMIENTO ACTIVO',
        'Animal: #RP-7 (Vacuno)',
        'Lote: Mautas',
        'Diagnóstico: Mastitis',
        'Síntomas: Fiebre',
        '',
        '📋 Medicamentos:',
        '• Oxitetraciclina LA [IM] - 1 ml por cada 10 kg, cada 24 horas',
        '• Dipirona - 20 ml dosis única, cada 36 h — 1 día',
        '',
        '⏰ Duración: 5 días (01/03 - 06/03)',
        '👤 Responsable: Pedro',
      ].join('\n'),
    );
  });

  it('without symptoms or person in charge ends with the duration line; 1 day says "1 días"', () => {
    const t = treatment({
      duracion_dias: 1,
      fecha_inicio: '31/12/2024',
      medicamentos: [
        { medicamento: 'Fosfosel', ml_por_kg: 1, kg_referencia: 50, frecuencia: 'Una vez', duracion_dias: 3 },
      ],
    });
    expect(formatForSharing(t)).toBe(
      [
        '🩺 TRATAMIENTO ACTIVO',
        'Animal: #RP-7 (Vacuno)',
        'Lote: Mautas',
        'Diagnóstico: Mastitis',
        '',
        '📋 Medicamentos:',
        '• Fosfosel - 1 ml por cada 50 kg, una vez — 3 días',
        '',
        '⏰ Duración: 1 días (31/12 - 01/01)',
      ].join('\n'),
    );
  });
});
