// @vitest-environment jsdom
// The page's calendar services, unchanged, against a real local cloud.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import {
  archiveCalendarEntry,
  deleteCalendarEntry,
  loadActivities,
  loadCalendarMonth,
  loadEntriesForEntity,
  restoreCalendarEntry,
  saveActivity,
  saveCalendarEntry,
} from '../../web/modules/ActivitiesModule/services/calendarService';
import {
  newActivityTask,
  newEntryDefaults,
  noteTilt,
} from '../../web/modules/ActivitiesModule/services/calendarRules';
import type { CalendarEntry } from '../../web/modules/ActivitiesModule/services/calendarTypes';

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let farmA = '';
let farmB = '';

const as = (user: FarmUser, farm: string) => {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
};

const tasks = (done: number, of: number) =>
  Array.from({ length: of }, (_, i) => ({ ...newActivityTask(`Tarea ${i + 1}`), completed: i < done }));

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
  beto = await newFarmUser(cloud, 'beto');
  farmA = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  farmB = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'El Paraíso' }));
  setHaciendasLoadState('populated');
}, 120_000);
afterAll(async () => cloud?.stop());
beforeEach(() => {
  if (cloud) as(ana, farmA);
});

describe.skipIf(!cloudBinary())('calendar services against the local cloud', () => {
  it('gives a note without a rotation its tilt, keeps a chosen 0, and leaves events upright', async () => {
    const id = crypto.randomUUID();
    const note = await saveCalendarEntry({
      ...newEntryDefaults('2025-03-05', 'note', 'Vaca 47 cojea'),
      id,
      rotation: null,
    });
    expect(note.rotation).toBe(noteTilt(id));
    const upright = await saveCalendarEntry(newEntryDefaults('2025-03-05', 'note', 'Derecha'));
    expect(upright.rotation).toBe(0);
    const event = await saveCalendarEntry({
      ...newEntryDefaults('2025-03-05', 'event', 'Veterinario'),
      rotation: undefined,
    });
    expect(event.rotation).toBe(0);
    expect(note).toMatchObject({ user_id: ana.userId, hacienda_id: farmA, entry_date: '2025-03-05' });
  });

  it('stores the status the tasks earn, and a note the status it carries', async () => {
    const cases: [number, number, string][] = [
      [0, 0, 'pending'],
      [1, 3, 'in_progress'],
      [3, 3, 'completed'],
    ];
    for (const [done, of, status] of cases) {
      const saved = await saveCalendarEntry({
        ...newEntryDefaults('2025-03-06', 'task', `${done} de ${of}`),
        tasks: tasks(done, of),
        status: 'pending',
      });
      expect(saved.status, `${done} of ${of}`).toBe(status);
    }
    const note = await saveCalendarEntry({
      ...newEntryDefaults('2025-03-06', 'note', 'Nota'),
      status: 'completed',
    });
    expect(note.status).toBe('completed');
  });

  it('archives out of the month but not out of the record, restores to pending, and derives again on save', async () => {
    const saved = await saveCalendarEntry({
      ...newEntryDefaults('2025-04-10', 'todo', 'Compras', {
        relatedModule: 'animals',
        relatedEntityId: 'vaca-1',
      }),
      tasks: tasks(3, 3),
    });
    expect(saved.status).toBe('completed');
    await archiveCalendarEntry(saved.id!);
    expect((await loadCalendarMonth(2025, 4)).map((e) => e.id)).not.toContain(saved.id);
    const linked = await loadEntriesForEntity('animals', 'vaca-1');
    expect(linked.map((e) => [e.id, e.status])).toEqual([[saved.id, 'archived']]);
    await restoreCalendarEntry(saved.id!);
    const [restored] = (await loadCalendarMonth(2025, 4)).filter((e) => e.id === saved.id);
    expect(restored.status).toBe('pending');
    expect((await saveCalendarEntry(restored)).status).toBe('completed');
  });

  it('keeps created_at through a re-save and puts the active farm into the row', async () => {
    const first = await saveCalendarEntry(newEntryDefaults('2025-05-01', 'note', 'Primera'));
    as(ana, farmB);
    // Even a re-save that sends another creation time keeps the first one.
    const again = await saveCalendarEntry({
      ...first,
      title: 'Editada',
      created_at: '2000-01-01T00:00:00.000Z',
    });
    expect(again.created_at).toBe(first.created_at);
    expect(again).toMatchObject({ title: 'Editada', hacienda_id: farmB });
  });

  it('reads one month by its own days, pinned first, and never another farm', async () => {
    for (const [day, title, pinned] of [
      ['2024-02-29', 'Bisiesto', false],
      ['2024-02-01', 'Primero', false],
      ['2024-02-15', 'Fijada', true],
      ['2024-03-01', 'Marzo', false],
      ['2024-01-31', 'Enero', false],
    ] as [string, string, boolean][]) {
      await saveCalendarEntry({ ...newEntryDefaults(day, 'note', title), pinned });
    }
    as(ana, farmB);
    await saveCalendarEntry(newEntryDefaults('2024-02-10', 'note', 'Otra finca'));
    as(ana, farmA);
    expect((await loadCalendarMonth(2024, 2)).map((e) => e.title)).toEqual(['Fijada', 'Primero', 'Bisiesto']);
  });

  it('deletes an entry', async () => {
    const saved = await saveCalendarEntry(newEntryDefaults('2025-06-01', 'note', 'Borrar'));
    await deleteCalendarEntry(saved.id!);
    expect((await loadCalendarMonth(2025, 6)).map((e) => e.id)).not.toContain(saved.id);
  });

  it('refuses a second user upserting with the first user’s id and leaves the row as it was', async () => {
    const hers = await saveCalendarEntry(newEntryDefaults('2025-07-01', 'note', 'Suya'));
    const herDay = await saveActivity({
      date: '01/07/2025',
      title: 'Jornada',
      tasks: [],
      notes: '',
      status: 'pending',
    });
    as(beto, await must(beto.client.rpc('create_hacienda_with_check', { p_nombre: 'Suya' })));
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(saveCalendarEntry({ ...hers, title: 'Robada' })).rejects.toMatchObject({ code: '42501' });
    await expect(saveActivity({ ...herDay, title: 'Robada' })).rejects.toMatchObject({ code: '42501' });
    error.mockRestore();
    as(ana, farmA);
    expect((await loadCalendarMonth(2025, 7)).find((e) => e.id === hers.id)).toMatchObject({
      title: 'Suya',
      user_id: ana.userId,
    });
    expect((await loadActivities()).find((a) => a.id === herDay.id)).toMatchObject({
      title: 'Jornada',
      user_id: ana.userId,
    });
  });

  it('saves work days with their derived status and reads them newest date text first', async () => {
    const made = await saveActivity({
      date: '05/03/2025',
      title: 'Vacunación',
      tasks: tasks(1, 3),
      notes: 'Aftosa',
      status: 'pending',
    });
    expect(made).toMatchObject({ status: 'in_progress', hacienda_id: farmA, user_id: ana.userId });
    expect(made.id).toMatch(/^[0-9a-f-]{36}$/);
    // A work day the database wrote, in the shape of the weaning functions.
    await must(
      ana.client.from('activities').insert({
        hacienda_id: farmA,
        date: '06/03/2025',
        title: 'Revisión de destete',
        tasks: [
          { id: 't1', description: 'Pesar', completed: false, priority: 'high', kind: 'weaning_review' },
        ],
        notes: '',
        status: 'pending',
      }),
    );
    const dates = (await loadActivities()).map((a) => a.date);
    expect(dates.slice(0, 2)).toEqual(['06/03/2025', '05/03/2025']);
  });

  it('ends with the service context error without a session', async () => {
    active.client = (await import('@supabase/supabase-js')).createClient(cloud!.url, cloud!.key, {
      auth: { persistSession: false },
    });
    await expect(loadCalendarMonth(2025, 3)).rejects.toThrow('No authenticated user');
    await expect(saveCalendarEntry({} as CalendarEntry)).rejects.toThrow('No authenticated user');
  });
});
