import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import { setFarmTimeZone } from '@/platform/bridge/dates';
import { loadCebaAnimals } from './cebaService';

// A stored row as the gateway gives it: numeric columns may come as text.
const stored = (fields: Record<string, unknown>) => ({
  id: 'a',
  tag_number: 'B-1',
  chip_code: null,
  practical_code: null,
  animal_type: 'bovino',
  sex: 'macho',
  category: 'novillo',
  origin: 'compra',
  birth_id: null,
  purchase_info: { seller: 'Finca Sur' },
  entry_date: '2024-01-01',
  entry_weight: '200',
  entry_age_months: 12,
  current_lote: 'Norte',
  status: 'activo',
  exit_date: null,
  exit_weight: null,
  exit_reason: null,
  notes: null,
  animal_uuid: null,
  ...fields,
});

const FIGURES = [
  'current_weight',
  'gdp',
  'days_in_ceba',
  'target_weight_kg',
  'projection',
  'last_weighing_date',
  'second_last_weighing_date',
  'second_last_weighing_weight',
];

beforeEach(() => {
  fake.current = createFakeSupabase('u');
  writeActiveHaciendaId('u', 'h');
  setFarmTimeZone('America/Caracas');
  vi.useFakeTimers({ toFake: ['Date'] });
  // 10 April 2024 in Caracas, already the 11th in UTC.
  vi.setSystemTime(new Date('2024-04-11T02:00:00Z'));
});
afterEach(() => {
  vi.useRealTimers();
  setFarmTimeZone(null);
  window.localStorage.clear();
});

describe('the fattening list', () => {
  it("gives each animal its columns, then its figures to the farm's today", async () => {
    fake.current!.answer(
      {
        data: [
          {
            animal_id: 'a',
            newest_date: '2024-03-31',
            newest_weight: '275',
            second_date: '2024-03-01',
            second_weight: 260,
          },
        ],
      },
      { data: [{ name: 'Norte', target_weight_kg: '400' }] },
      {
        data: [
          stored({}),
          stored({
            id: 'b',
            tag_number: 'B-2',
            purchase_info: null,
            current_lote: null,
            entry_date: '2024-02-28',
            exit_date: '2024-03-01',
            exit_weight: '230.5',
            status: 'vendido',
          }),
        ],
      },
    );
    const [weighed, left] = await loadCebaAnimals();
    expect(Object.keys(weighed)).toEqual([...Object.keys(stored({})), ...FIGURES]);
    expect(weighed).toMatchObject({
      entry_weight: 200,
      exit_weight: null,
      purchase_info: { seller: 'Finca Sur' },
      current_weight: 275,
      gdp: 0.75,
      days_in_ceba: 100,
      target_weight_kg: 400,
      last_weighing_date: '2024-03-31',
      second_last_weighing_date: '2024-03-01',
      second_last_weighing_weight: 260,
    });
    expect(weighed.projection).toMatchObject({ recent_gdp: 0.5, days_to_target: 250 });
    expect(weighed.projection.estimated_target_date).toBe('2024-12-16');

    // Left across the leap day, without weighings or lot.
    expect(Object.keys(left)).toEqual([...Object.keys(stored({})), ...FIGURES]);
    expect(left).toMatchObject({
      exit_weight: 230.5,
      purchase_info: {},
      current_weight: 200,
      gdp: 0,
      days_in_ceba: 2,
      target_weight_kg: null,
      last_weighing_date: null,
      second_last_weighing_date: null,
      second_last_weighing_weight: null,
    });
  });

  it('fails when the animals cannot be read, never giving an empty list', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.current!.answer({ data: [] }, { data: [] }, { error: { message: 'caído' } });
    await expect(loadCebaAnimals()).rejects.toEqual({ message: 'caído' });
    expect(log).toHaveBeenCalledWith('Error loading ceba animals:', { message: 'caído' });
    log.mockRestore();
  });
});
