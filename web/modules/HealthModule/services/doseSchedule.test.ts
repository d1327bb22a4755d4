import { afterAll, describe, expect, it } from 'vitest';
import { setFarmTimeZone } from '@/platform/bridge/dates';
import { buildDoseSchedule } from './doseSchedule';
import type { TreatmentMedication } from './activeTreatmentTypes';

const originalTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalTz;
});

const med = (frecuencia: string, extra: Partial<TreatmentMedication> = {}): TreatmentMedication => ({
  medicamento: 'Oxitetraciclina',
  ml_por_kg: 1,
  kg_referencia: 50,
  frecuencia,
  ...extra,
});

/** Each dose as local "dd/mm HH:MM". */
const local = (iso: string) => {
  const d = new Date(iso);
  const p = (n: number) => String(n).padStart(2, '0');
  return `${p(d.getDate())}/${p(d.getMonth() + 1)} ${p(d.getHours())}:${p(d.getMinutes())}`;
};

describe.each(['America/Caracas', 'UTC'])('dose schedule in %s', (zone) => {
  const build = (days: number, meds: TreatmentMedication[]) => {
    process.env.TZ = zone;
    return buildDoseSchedule('t1', '03/03/2025', days, meds).map((d) => local(d.fecha));
  };

  it.each<[string, number, TreatmentMedication[], number, string, string]>([
    ['5 d every 8 h', 5, [med('Cada 8 horas')], 15, '03/03 08:00', '08/03 00:00'],
    ['5 d "Una vez" is daily', 5, [med('Una vez')], 5, '03/03 08:00', '07/03 08:00'],
    [
      '3 d q12 with a 7 d q24',
      3,
      [med('Cada 12 horas'), med('Cada 24 horas', { duracion_dias: 7 })],
      14,
      '03/03 08:00',
      '09/03 20:00',
    ],
    ['1 d every 48 h', 1, [med('Cada 48 horas')], 1, '03/03 08:00', '03/03 08:00'],
    ['no interval, 3 d', 3, [med('Algo raro')], 3, '03/03 08:00', '05/03 08:00'],
    [
      'an own 10 d stretches 5 d',
      5,
      [med('Cada 24 horas', { duracion_dias: 10 })],
      10,
      '03/03 08:00',
      '12/03 08:00',
    ],
  ])('%s', (_name, days, meds, count, first, last) => {
    const doses = build(days, meds);
    expect(doses).toHaveLength(count);
    expect(doses[0]).toBe(first);
    expect(doses.at(-1)).toBe(last);
  });

  it('a custom 36 h interval over 5 days gives doses at 0, 36, 72 and 108 h', () => {
    process.env.TZ = zone;
    const doses = buildDoseSchedule('t1', '03/03/2025', 5, [med('Cada 36 horas', { intervalo_horas: 36 })]);
    const hours = doses.map(
      (d) => (new Date(d.fecha).getTime() - new Date(doses[0].fecha).getTime()) / 3_600_000,
    );
    expect(hours).toEqual([0, 36, 72, 108]);
    expect(doses.every((d) => d.treatment_id === 't1' && d.aplicado === false)).toBe(true);
  });

  it('an empty start date builds nothing', () => {
    process.env.TZ = zone;
    expect(buildDoseSchedule('t1', '', 5, [med('Cada 8 horas')])).toEqual([]);
  });
});

it('across the spring clock change the doses stay at 08:00, 16:00 and 00:00 local', () => {
  process.env.TZ = 'America/New_York';
  // 9 March 2025 is the change in New York.
  const doses = buildDoseSchedule('t1', '08/03/2025', 3, [med('Cada 8 horas')]).map((d) => local(d.fecha));
  expect(doses).toEqual([
    '08/03 08:00',
    '08/03 16:00',
    '09/03 00:00',
    '09/03 08:00',
    '09/03 16:00',
    '10/03 00:00',
    '10/03 08:00',
    '10/03 16:00',
    '11/03 00:00',
  ]);
  // The UTC hours do move by one at the change.
  const utc = buildDoseSchedule('t1', '08/03/2025', 3, [med('Cada 8 horas')]).map((d) =>
    d.fecha.slice(11, 16),
  );
  expect(utc.slice(0, 4)).toEqual(['13:00', '21:00', '05:00', '12:00']);
});

it("puts the doses on the farm's clock, not this device's", () => {
  process.env.TZ = 'Asia/Tokyo';
  setFarmTimeZone('America/Caracas');
  const doses = buildDoseSchedule('t1', '03/03/2025', 1, [med('Cada 12 horas')]).map((d) => d.fecha);
  setFarmTimeZone(null);
  expect(doses).toEqual(['2025-03-03T12:00:00.000Z', '2025-03-04T00:00:00.000Z']);
});
