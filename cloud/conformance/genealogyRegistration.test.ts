// @vitest-environment jsdom
// The page's birth registration on servers with the unified birth flow, with the older
// registration only, and with neither: each on its own throwaway cloud.
import { resolve } from 'node:path';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import {
  GENEALOGY_NOT_DEPLOYED_MESSAGE,
  registerGenealogyBirth,
} from '../../web/modules/GenealogyModule/services/genealogyService';

const clouds: FarmCloud[] = [];
afterAll(async () => Promise.all(clouds.map((cloud) => cloud.stop())));
afterEach(() => vi.restoreAllMocks());

async function farmOn(fixtures?: string): Promise<{ user: FarmUser; farm: string; cow: string }> {
  const cloud = (await startFarmCloud(fixtures ? ['--extra-migrations', resolve(__dirname, fixtures)] : []))!;
  clouds.push(cloud);
  const user = await newFarmUser(cloud, 'ana');
  const farm = await must<string>(user.client.rpc('create_hacienda_with_check', { p_nombre: 'Partos' }));
  const created = (await must(
    user.client.rpc('bulk_create_animals', { p_rows: [{ code: 'V-1', sex: 'hembra' }], p_hacienda_id: farm }),
  )) as { created: { id: string }[] };
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  setHaciendasLoadState('populated');
  user.requests.length = 0;
  return { user, farm, cow: created.created[0].id };
}

const rpcCalls = (user: FarmUser) =>
  user.requests.filter((url) => url.includes('/rpc/')).map((url) => url.replace(/^.*\/rpc\//, ''));

describe.skipIf(!cloudBinary())('registering a birth', () => {
  it('makes one call of the unified flow, which opens the cycle', async () => {
    const { user, cow } = await farmOn();
    const answer = await registerGenealogyBirth({ date: '2024-03-05', sex: 'hembra', mother_animal_id: cow });
    expect(rpcCalls(user)).toEqual(['managed_save_birth']);
    expect(answer).toMatchObject({ child_code: 'Nacimiento_20240305', mother_animal_id: cow });
    expect(answer.reproduction_cycle_opened).toBe(true);
    expect(answer.reproduction_cycle_warning).toBeUndefined();
  }, 120_000);

  it('answers a constraint error as it is, without the older call', async () => {
    const { user } = await farmOn();
    await expect(registerGenealogyBirth({ child_code: 'V-1', date: '2024-03-05', sex: 'macho' })).rejects.toThrow(
      'Ya existe un animal con el código V-1',
    );
    expect(rpcCalls(user)).toEqual(['managed_save_birth']);
  }, 120_000);

  it('falls back to the older registration with the date code, then opens the cycle', async () => {
    const { user, cow } = await farmOn('genealogy-older-fixtures');
    const rpc = vi.spyOn(user.client, 'rpc');
    const answer = await registerGenealogyBirth({ date: '2024-03-05', sex: 'hembra', mother_animal_id: cow });
    expect(rpcCalls(user)).toEqual([
      'managed_save_birth',
      'genealogy_register_birth',
      'reproduction_upsert_cycle_for_birth',
    ]);
    expect(rpc.mock.calls[1]).toEqual([
      'genealogy_register_birth',
      expect.objectContaining({ p_child_code: 'Nacimiento_20240305', p_date: '2024-03-05', p_condition: 'Sano' }),
    ]);
    expect(Object.keys(rpc.mock.calls[1][1] as object)).toHaveLength(14);
    expect(answer.child_code).toBe('Nacimiento_20240305');
    expect(answer.reproduction_cycle_opened).toBe(true);
    const births = await must(user.client.from('births').select('child_code, mother_animal_id'));
    expect(births).toEqual([{ child_code: 'Nacimiento_20240305', mother_animal_id: cow }]);
  }, 120_000);

  it('says the genealogy module is missing when neither registration is installed', async () => {
    const { user } = await farmOn('genealogy-bare-fixtures');
    await expect(registerGenealogyBirth({ date: '2024-03-05', sex: 'hembra' })).rejects.toThrow(
      GENEALOGY_NOT_DEPLOYED_MESSAGE,
    );
    expect(rpcCalls(user)).toEqual(['managed_save_birth', 'genealogy_register_birth']);
    expect(await must(user.client.from('births').select('id'))).toEqual([]);
  }, 120_000);
});
