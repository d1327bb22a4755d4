import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls = vi.hoisted(() => ({
  log: [] as [string, Record<string, unknown>][],
  answers: [] as unknown[],
}));
vi.mock('@/core/supabase', () => ({
  supabase: {
    rpc: async (fn: string, args: Record<string, unknown>) => {
      calls.log.push([fn, args]);
      return calls.answers.shift();
    },
  },
}));
import {
  deleteReportPreset,
  listReportPresets,
  PRESETS_NOT_ENABLED,
  saveReportPreset,
} from './presetService';

const missing = {
  error: { code: 'PGRST202', message: 'Could not find the function public.x in the schema cache' },
};
const config = { columnConfig: [], selectedIds: [], mode: 'filtered' as const, format: 'pdf' as const };
const row = { id: 'p1', name: 'Mío', config, updated_at: '2024-01-01T00:00:00Z', hacienda_id: 'h1' };

beforeEach(() => {
  calls.log.length = 0;
  calls.answers.length = 0;
});

describe('preset service', () => {
  it('falls back to the older list function, listing every preset as private without an owner', async () => {
    calls.answers.push(missing, { data: [{ ...row, is_shared: true, owner_user_id: 'u2' }], error: null });
    const result = await listReportPresets('inventory', 'h1');
    expect(calls.log.map(([, a]) => a)).toEqual([
      { p_module: 'inventory', p_hacienda_id: 'h1' },
      { p_module: 'inventory' },
    ]);
    expect(result).toEqual({ available: true, presets: [{ ...row, is_shared: false, owner_user_id: null }] });
  });

  it('reports the functions as unavailable when both forms are missing, and raises other failures', async () => {
    calls.answers.push(missing, { error: { code: '42883', message: 'function does not exist' } });
    expect(await listReportPresets('ceba', null)).toEqual({ available: false, presets: [] });
    calls.answers.push({ error: { code: '42501', message: 'permiso denegado' } });
    await expect(listReportPresets('ceba', null)).rejects.toMatchObject({ message: 'permiso denegado' });
  });

  it('sends the trimmed name, and the share flag only when sharing', async () => {
    calls.answers.push({ data: [{ ...row, is_shared: false, owner_user_id: 'u1' }], error: null });
    await saveReportPreset('inventory', '  Mío  ', config, 'h1', false);
    expect(calls.log[0][1]).toEqual({
      p_module: 'inventory',
      p_name: 'Mío',
      p_config: config,
      p_hacienda_id: 'h1',
    });
    calls.answers.push(missing, { data: [row], error: null });
    await saveReportPreset('inventory', 'Mío', config, 'h1', true);
    expect(calls.log[1][1].p_is_shared).toBe(true);
    expect('p_is_shared' in calls.log[2][1]).toBe(false);
  });

  it('says the functions are not enabled when saving or deleting against a database without them', async () => {
    calls.answers.push(missing);
    await expect(saveReportPreset('inventory', 'x', config, null, false)).rejects.toThrow(
      PRESETS_NOT_ENABLED,
    );
    calls.answers.push(missing, missing);
    await expect(saveReportPreset('inventory', 'x', config, 'h1', true)).rejects.toThrow(PRESETS_NOT_ENABLED);
    calls.answers.push(missing);
    await expect(deleteReportPreset('p1')).rejects.toThrow(PRESETS_NOT_ENABLED);
  });
});
