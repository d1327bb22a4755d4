// @vitest-environment jsdom
// The page's birth and weaning services against real local clouds: a current one, one from
// before the reproduction functions, and one without the unified birth flow and the weaning
// module.
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import { loadBirths } from '../../web/modules/GenealogyModule/services/birthsService';
import {
  deleteBirthCascade,
  saveBirthRecord,
  saveManagedBirth,
} from '../../web/modules/GenealogyModule/services/birthWorkflowService';
import {
  completeWeaning,
  loadAnimalLifecycle,
  loadWeaningBoard,
  syncWeaningActivities,
} from '../../web/modules/WeaningModule/services/weaningService';
import { loadWeaningConfig, saveWeaningConfig } from '../../web/modules/WeaningModule/services/weaningConfig';
import type { BirthRecord } from '../../web/modules/GenealogyModule/services/birthTypes';

const fixtures = (name: string) => resolve(__dirname, name);

async function useNewFarm(user: FarmUser, name: string): Promise<string> {
  const farm = (await must(user.client.rpc('create_hacienda_with_check', { p_nombre: name }))) as string;
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  return farm;
}

const record = (fields: Partial<BirthRecord> = {}): BirthRecord => ({
  id: 'temp_1',
  date: '10/01/2024',
  sex: 'Macho',
  child_code: '',
  mother_id: 'V-9',
  father_id: '',
  animal_type: 'Búfalo',
  weight: 31,
  condition: 'Sano',
  observation: '',
  birth_date_confidence: 'verified',
  ...fields,
});

const calls = (user: FarmUser, path: string) => user.requests.filter((url) => url.includes(path)).length;

beforeAll(() => setHaciendasLoadState('populated'));

describe.skipIf(!cloudBinary())('on a current server', () => {
  let cloud: FarmCloud | null = null;
  let ana: FarmUser;
  beforeAll(async () => {
    cloud = await startFarmCloud();
    ana = await newFarmUser(cloud!, 'ana');
  }, 120_000);
  afterAll(async () => cloud?.stop());

  it('saves, shows, weans and deletes a birth through the page services', async () => {
    await useNewFarm(ana, 'Actual');
    const saved = await saveBirthRecord(record());
    expect(saved.child_code).toBe('Nacimiento_20240110');
    expect(calls(ana, '/rpc/reproduction_upsert_cycle_for_birth')).toBe(0);
    expect(calls(ana, '/animal_events')).toBe(0);

    const [loaded] = await loadBirths();
    expect(loaded).toMatchObject({
      id: saved.id,
      date: '10/01/2024',
      sex: 'macho',
      animal_type: 'bufalo',
      expected_weaning_date: '07/08/2024',
      weaning_status: 'overdue',
    });
    const [entry] = await loadWeaningBoard();
    expect(entry).toMatchObject({ birth_id: saved.id, sex: 'Macho', animal_type: 'Bufalo', condition: 'Sano' });
    const lifecycle = await loadAnimalLifecycle([saved.mother_animal_id!, saved.child_animal_id!]);
    expect(lifecycle.get(saved.mother_animal_id!)).toMatchObject({
      pending_offspring_count: 1,
      next_weaning_date: '2024-08-07',
      reproduction_status: expect.any(String),
    });
    expect(lifecycle.get(saved.child_animal_id!)).toMatchObject({ weaning_status: 'overdue' });

    await completeWeaning(entry.id, '2024-08-07', '');
    expect(await loadWeaningBoard()).toEqual([]);
    await expect(completeWeaning(entry.id, '2024-08-08', null)).rejects.toThrow('Este destete ya está cerrado.');

    await deleteBirthCascade(saved.id);
    expect(await loadBirths()).toEqual([]);
    await expect(deleteBirthCascade(saved.id)).rejects.toThrow('Error al eliminar animal: Nacimiento no encontrado.');
  });

  it('keeps the weaning window in the account settings', async () => {
    await useNewFarm(ana, 'Ventana');
    expect(await loadWeaningConfig()).toEqual({ visibilityWindowDays: 90 });
    expect(await saveWeaningConfig({ visibilityWindowDays: 400 })).toEqual({ visibilityWindowDays: 365 });
    window.localStorage.clear();
    expect(await loadWeaningConfig()).toEqual({ visibilityWindowDays: 365 });
    const [row] = await must(ana.client.from('user_settings').select('weaning_config'));
    expect(row.weaning_config).toEqual({ visibility_window_days: 365 });
  });

  it('shows the database message of a refused birth', async () => {
    await useNewFarm(ana, 'Rechazos');
    await expect(saveManagedBirth({ sex: 'macho', date: '2024-02-30' })).rejects.toThrow(
      'La fecha de nacimiento no es válida: 2024-02-30',
    );
  });
});

describe.skipIf(!cloudBinary())('on a server from before the reproduction functions', () => {
  let cloud: FarmCloud | null = null;
  let ana: FarmUser;
  beforeAll(async () => {
    cloud = await startFarmCloud(['--extra-migrations', fixtures('births-older-fixtures')]);
    ana = await newFarmUser(cloud!, 'ana');
  }, 120_000);
  afterAll(async () => cloud?.stop());

  it('opens the cycle once from the page and leaves one "birth" event', async () => {
    await useNewFarm(ana, 'Anterior');
    const saved = await saveBirthRecord(record());
    expect(saved._reproductionCycleWarning).toBeUndefined();
    expect(calls(ana, '/rpc/reproduction_upsert_cycle_for_birth')).toBe(1);
    expect(calls(ana, '/animal_events')).toBe(1);
    const events = await must(ana.client.from('animal_events').select('event_type').eq('source_id', saved.id));
    expect(events).toEqual([{ event_type: 'birth' }]);
  });
});

describe.skipIf(!cloudBinary())('on a server without the unified flow and the weaning module', () => {
  let cloud: FarmCloud | null = null;
  let ana: FarmUser;
  beforeAll(async () => {
    cloud = await startFarmCloud(['--extra-migrations', fixtures('births-bare-fixtures')]);
    ana = await newFarmUser(cloud!, 'ana');
  }, 120_000);
  afterAll(async () => cloud?.stop());

  it('says the unified flow is not deployed', async () => {
    await useNewFarm(ana, 'Sin flujo');
    await expect(saveManagedBirth({ sex: 'macho' })).rejects.toThrow(
      'El flujo unificado de nacimientos no esta desplegado. Ejecuta los SQL de isolated/weaning_module/sql.',
    );
  });

  it('loads births without weaning fields and keeps the window in this browser', async () => {
    const farm = await useNewFarm(ana, 'Sin destete');
    await must(ana.client.rpc('conf_insert_birth', { p_hacienda_id: farm, p_date: '2024-01-10' }));
    const [birth] = await loadBirths();
    expect(birth).toMatchObject({ date: '10/01/2024', child_code: 'Viejo' });
    expect(birth).not.toHaveProperty('expected_weaning_date');
    expect(birth).not.toHaveProperty('weaning_status');

    await expect(loadWeaningBoard()).rejects.toThrow(/El modulo de destete no esta desplegado/);
    await expect(syncWeaningActivities()).resolves.toBeUndefined();

    expect(await saveWeaningConfig({ visibilityWindowDays: 45 })).toEqual({ visibilityWindowDays: 45 });
    expect(window.localStorage.getItem(`weaning-config:${ana.userId}:${farm}`)).toBe('{"visibilityWindowDays":45}');
    expect(await loadWeaningConfig()).toEqual({ visibilityWindowDays: 45 });
  });
});
