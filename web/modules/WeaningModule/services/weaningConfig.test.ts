import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import {
  loadWeaningConfig,
  normalizeWeaningConfig,
  readCachedWeaningConfig,
  saveWeaningConfig,
} from './weaningConfig';

beforeEach(() => {
  fake.current = createFakeSupabase();
  writeActiveHaciendaId('user-1', 'farm-1');
});
afterEach(() => window.localStorage.clear());

describe('normalizeWeaningConfig', () => {
  it.each([
    [{ visibilityWindowDays: 0 }, 1],
    [{ visibility_window_days: 400 }, 365],
    [{ visibilityWindowDays: 45.5 }, 46],
    [{ visibilityWindowDays: '30' }, 30],
    [{ visibility_window_days: 'mucho' }, 90],
    [{ visibilityWindowDays: '' }, 1],
    [null, 90],
  ])('%j keeps %i days', (stored, days) => {
    expect(normalizeWeaningConfig(stored)).toEqual({ visibilityWindowDays: days });
  });
});

describe('the stored window', () => {
  it('moves the legacy key to the user key once', () => {
    window.localStorage.setItem('weaning-config', JSON.stringify({ visibilityWindowDays: 30 }));
    expect(readCachedWeaningConfig('user-1', 'farm-1')).toEqual({ visibilityWindowDays: 30 });
    expect(window.localStorage.getItem('weaning-config')).toBeNull();
    expect(window.localStorage.getItem('weaning-config:user-1:farm-1')).toBe('{"visibilityWindowDays":30}');
  });

  it('keeps the window in this browser when the column is missing', async () => {
    fake.current!.answer({
      error: { message: "Could not find the 'weaning_config' column of 'user_settings'" },
    });
    await expect(saveWeaningConfig({ visibilityWindowDays: 21 })).resolves.toEqual({
      visibilityWindowDays: 21,
    });
    expect(window.localStorage.getItem('weaning-config:user-1:farm-1')).toBe('{"visibilityWindowDays":21}');
    fake.current!.answer({ error: { message: 'column user_settings.weaning_config does not exist' } });
    await expect(loadWeaningConfig()).resolves.toEqual({ visibilityWindowDays: 21 });
  });

  it('rethrows any other failure unchanged', async () => {
    const failure = { message: 'permission denied', code: '42501' };
    fake.current!.answer({ error: failure });
    await expect(loadWeaningConfig()).rejects.toBe(failure);
  });
});
