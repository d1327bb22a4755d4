import { describe, expect, it } from 'vitest';
import { computeWeighingGdp, mergeWeighings, weighingTrendPoints, type WeighingEntry } from './weighings';
import { fichaEventStyle, groupByMonth, summarizePayload } from './history';
import { formatFichaDate, dayMonthYearToIso } from './formatFichaDate';

const entry = (date: string, weight: number, id = date): WeighingEntry => ({
  id,
  date,
  weight,
  body_condition: null,
  source: 'event',
  notes: null,
});

describe('daily gain', () => {
  it.each([
    ['300 then 330 kg 30 days later', [entry('2024-04-30', 330), entry('2024-03-31', 300)], '1.000'],
    ['two on the same day', [entry('2024-03-31', 330), entry('2024-03-31', 300)], '30.000'],
    ['a loss', [entry('2024-01-11', 290), entry('2024-01-01', 300)], '-1.000'],
  ])('%s', (_case, entries, gdp) => {
    expect(computeWeighingGdp(entries)?.toFixed(3)).toBe(gdp);
  });

  it('has none for a single weighing', () => {
    expect(computeWeighingGdp([entry('2024-01-01', 300)])).toBeNull();
    expect(weighingTrendPoints([entry('2024-01-01', 300)])).toEqual([]);
  });

  it('draws equal weights flat at 55 and the heaviest at 5', () => {
    expect(weighingTrendPoints([entry('b', 300), entry('a', 300)]).map((p) => p.y)).toEqual([55, 55]);
    expect(weighingTrendPoints([entry('b', 400), entry('a', 300)])).toEqual([
      { x: 10, y: 55 },
      { x: 30, y: 5 },
    ]);
  });
});

describe('weighing history', () => {
  const ceba: WeighingEntry[] = [{ ...entry('2024-02-01', 310, 'cw-1'), source: 'ceba', body_condition: 3 }];
  const feed = (id: string, occurred_at: string, payload: unknown, source_id: string | null = null) => ({
    id,
    occurred_at,
    source_id,
    payload,
    notes: null,
  });

  it('lists a fattening weighing and its feed copy once, as the fattening one, newest first', () => {
    const merged = mergeWeighings(ceba, [
      feed('e-1', '2024-02-01', { weight: 310 }, 'cw-1'),
      feed('e-2', '2024-03-01', { weight: 325.5, body_condition: 4 }),
      feed('e-3', '2024-01-01', { weight: 290, body_condition: 'gordo' }),
    ]);
    expect(merged.map((m) => [m.id, m.source, m.weight, m.body_condition])).toEqual([
      ['e-2', 'event', 325.5, 4],
      ['cw-1', 'ceba', 310, 3],
      ['e-3', 'event', 290, null],
    ]);
  });

  it('puts the later of two weighings of one day first, whichever source and order they come in', () => {
    const stored = (at: string) => ({ created_at: `2024-03-05T${at}:00.000Z` });
    const merged = mergeWeighings(
      [{ ...entry('2024-03-05', 335, 'cw-2'), source: 'ceba', recorded_at: '2024-03-05T10:00:00.000Z' }],
      [
        { ...feed('e-330', '2024-03-05', { weight: 330 }), ...stored('08:00') },
        { ...feed('e-340', '2024-03-05', { weight: 340 }), ...stored('15:30') },
        { ...feed('e-300', '2024-03-04', { weight: 300 }), ...stored('23:00') },
      ],
    );
    expect(merged.map((m) => m.weight)).toEqual([340, 335, 330, 300]);
  });

  it.each([
    ['weight 0', { weight: 0 }],
    ['no weight', {}],
    ['weight as text', { weight: '300' }],
    ['a payload that is a string', 'pesó 300'],
    ['a payload that is a list', [300]],
  ])('leaves out a feed weighing with %s', (_case, payload) => {
    expect(mergeWeighings([], [feed('e', '2024-01-01', payload)])).toEqual([]);
  });
});

describe('history', () => {
  it.each([
    ['weighing', { weight: 320, body_condition: 3 }, '320 kg · CC: 3/5'],
    ['weighing', {}, ''],
    ['birth', { sex: 'hembra', weight: 0, condition: 'normal' }, 'hembra · normal'],
    ['heat', { open_days: 45 }, '45 días abiertos'],
    ['service', { service_mode: 'IA', sire_label: '"Toro" 🐂' }, 'IA · "Toro" 🐂'],
    [
      'pregnancy_check',
      { pregnancy_check_method: 'palpación', pregnancy_check_result: 'positivo' },
      'palpación · positivo',
    ],
    [
      'treatment_start',
      { diagnostico: 'Mastitis', duracion_dias: 5, medicamentos: ['A', 'B'] },
      'Mastitis · 5 días · A, B',
    ],
    ['treatment_end', { diagnostico: 'Mastitis', medicamentos: 'A' }, 'Mastitis'],
    ['ceba_entry', { entry_weight: 250, category: 'novillo' }, 'Entrada: 250 kg · novillo'],
    ['sale', { buyer: 'Juan', price: 1200 }, 'Juan · Precio: 1200'],
    ['milk_weighing', { total_liters: 12.5 }, '12.5 L'],
    ['note', { weight: 1 }, ''],
    ['weighing', 'texto suelto', ''],
    ['weighing', [1, 2], ''],
    ['weighing', null, ''],
    ['weighing', { weight: { kg: 3 } }, ''],
  ])('%s %j → "%s"', (type, payload, summary) => {
    expect(summarizePayload(type, payload)).toBe(summary);
  });

  it('groups 3 March and 28 February under two months, March first', () => {
    const groups = groupByMonth([
      { id: '1', occurred_at: '2024-03-03' },
      { id: '2', occurred_at: '2024-02-28' },
      { id: '3', occurred_at: '2024-02-01' },
    ]);
    expect(groups.map((g) => [g.key, g.entries.map((e) => e.id)])).toEqual([
      ['2024 — marzo', ['1']],
      ['2024 — febrero', ['2', '3']],
    ]);
  });

  it('labels a type outside the table by the type itself', () => {
    expect(fichaEventStyle('lote_change')).toEqual({
      label: 'lote_change',
      icon: 'external-link',
      tone: 'muted',
    });
    expect(fichaEventStyle('health_observation').label).toBe('Observación Sanitaria');
  });
});

describe('formatFichaDate', () => {
  it.each([
    ['', '—'],
    [null, '—'],
    ['no es fecha', 'no es fecha'],
    ['2024-13-45', '2024-13-45'],
  ])('%j → %s', (text, shown) => {
    expect(formatFichaDate(text)).toBe(shown);
  });

  it('reads a date-only text as that local day', () => {
    const shown = formatFichaDate('2024-03-01');
    expect(shown).toMatch(/^01 .*mar.* 2024$/i);
    expect(formatFichaDate('2024-03-01T12:00:00')).toBe(shown);
  });

  it('reads the health screens’ dd/mm/yyyy as that day', () => {
    expect(dayMonthYearToIso('25/03/2024')).toBe('2024-03-25');
    expect(formatFichaDate(dayMonthYearToIso('25/03/2024'))).toMatch(/^25 .*2024$/);
  });
});
