import { describe, expect, it } from 'vitest';
import {
  buildTreatmentFromForm,
  checkTreatmentForm,
  type MedicationRow,
  type TreatmentFormValues,
} from './treatmentForm';

const row = (fields: Partial<MedicationRow> = {}): MedicationRow => ({
  medicamento: 'Fosfosel',
  ml_por_kg: 1,
  kg_referencia: 50,
  frecuencia: 'Cada 24 horas',
  dose_mode: 'por_peso',
  ...fields,
});

const values = (fields: Partial<TreatmentFormValues> = {}): TreatmentFormValues => ({
  animalId: ' RP-7 ',
  diagnostico: ' Mastitis ',
  fecha: '2025-03-03',
  rows: [row()],
  customDuration: null,
  animalType: 'Vacuno',
  lote: 'Mautas',
  descripcion: '  ',
  duration: 5,
  responsible: '',
  fechaDisplay: '03/03/2025',
  ...fields,
});

describe('checking the clinical form', () => {
  it.each<[string, Partial<TreatmentFormValues>, string | null]>([
    ['a complete form', {}, null],
    ['no animal and no diagnosis', { animalId: ' ', diagnostico: '' }, 'Por favor ingresa el ID del animal'],
    ['no diagnosis', { diagnostico: '  ' }, 'Por favor ingresa el diagnóstico'],
    [
      'a nameless second row',
      { rows: [row(), row({ medicamento: ' ' })] },
      'Por favor completa el nombre de cada medicamento',
    ],
    ['a single dose without ml', { rows: [row({ dose_mode: 'unica' })] }, 'Ingresa los ml de la dosis única'],
    [
      'a weight dose of 0 kg',
      { rows: [row({ kg_referencia: 0 })] },
      'Revisa la dosis por peso (ml y kg deben ser > 0)',
    ],
    [
      'an interval of 0',
      { rows: [row({ intervalo_horas: 0 })] },
      'El intervalo personalizado debe estar entre 1 y 720 horas',
    ],
    [
      'an interval of 721',
      { rows: [row({ intervalo_horas: 721 })] },
      'El intervalo personalizado debe estar entre 1 y 720 horas',
    ],
    [
      'an own duration of 366',
      { rows: [row({ duracion_dias: 366 })] },
      'La duración por medicamento debe estar entre 1 y 365 días',
    ],
    [
      'a custom duration of 366',
      { customDuration: '366' },
      'La duración personalizada debe estar entre 1 y 365 días',
    ],
    [
      'an empty custom duration',
      { customDuration: '' },
      'La duración personalizada debe estar entre 1 y 365 días',
    ],
    ['an emptied start date', { fecha: '' }, 'Por favor ingresa la fecha de inicio'],
  ])('%s', (_name, fields, message) => {
    expect(checkTreatmentForm(values(fields))).toBe(message);
  });
});

describe('building the treatment', () => {
  it('trims, drops what does not apply, and keeps only a differing own duration', () => {
    const built = buildTreatmentFromForm(
      null,
      values({
        rows: [
          row({ medicamento: ' Oxitetraciclina ', duracion_dias: 5, via: 'intramuscular' }),
          row({
            dose_mode: 'unica',
            dosis_ml: 20,
            ml_por_kg: 3,
            kg_referencia: 9,
            duracion_dias: 1,
            intervalo_horas: 8,
            frecuencia: 'Cada 8 horas',
          }),
        ],
      }),
    );
    expect(built).toEqual({
      id: '',
      animal_id: 'RP-7',
      animal_uuid: null,
      animal_type: 'Vacuno',
      lote: 'Mautas',
      diagnostico: 'Mastitis',
      fecha_inicio: '03/03/2025',
      duracion_dias: 5,
      estado: 'activo',
      medicamentos: [
        {
          medicamento: 'Oxitetraciclina',
          ml_por_kg: 1,
          kg_referencia: 50,
          frecuencia: 'Cada 24 horas',
          dose_mode: 'por_peso',
          via: 'intramuscular',
        },
        {
          medicamento: 'Fosfosel',
          ml_por_kg: 0,
          kg_referencia: 0,
          frecuencia: 'Cada 8 horas',
          dose_mode: 'unica',
          dosis_ml: 20,
          intervalo_horas: 8,
          duracion_dias: 1,
        },
      ],
      aplicaciones: [],
    });
  });

  it('an edit keeps its id, state and doses; a custom duration of 12 wins', () => {
    const edited = buildTreatmentFromForm(
      {
        ...buildTreatmentFromForm(null, values()),
        id: 'abc',
        estado: 'suspendido',
        aplicaciones: [{ id: 'd', fecha: '2025-03-03T12:00:00.000Z', aplicado: true }],
      },
      values({ customDuration: '12', responsible: ' Pedro ' }),
    );
    expect(edited).toMatchObject({
      id: 'abc',
      estado: 'suspendido',
      duracion_dias: 12,
      responsible: 'Pedro',
    });
    expect(edited.aplicaciones).toHaveLength(1);
  });
});
