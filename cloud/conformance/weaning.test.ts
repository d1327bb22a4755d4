// Expected weanings through the gateway at a fixed database today: one per birth, 210 days on,
// with statuses that move with the date and with what happens to the calf.
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

let cloud: FarmCloud | null = null;
let ana: FarmUser;
const fixtures = resolve(__dirname, 'births-fixtures');

type Answer = { birth_id: string; child_animal_id: string };

async function newFarm(name: string): Promise<string> {
  return must(ana.client.rpc('create_hacienda_with_check', { p_nombre: name }));
}

async function save(farm: string, fields: Record<string, unknown> = {}): Promise<Answer> {
  return (await must(
    ana.client.rpc('managed_save_birth', {
      p_date: '2024-01-10',
      p_sex: 'hembra',
      p_animal_type: 'vacuno',
      p_hacienda_id: farm,
      ...fields,
    }),
  )) as Answer;
}

async function eventOf(birthId: string) {
  return must(
    ana.client
      .from('weaning_events')
      .select('id, status, expected_weaning_date, hacienda_id, actual_weaning_date')
      .eq('birth_id', birthId)
      .single(),
  );
}

const setToday = (day: string | null) => must(ana.client.rpc('conf_set_today', { p_today: day }));

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud(['--extra-migrations', fixtures]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())('the expected weaning of a birth', () => {
  it('falls 210 days after the birth and moves from pending to due to overdue with the date', async () => {
    const farm = await newFarm('Reloj');
    await setToday('2024-07-22');
    const answer = await save(farm);
    expect(await eventOf(answer.birth_id)).toMatchObject({
      expected_weaning_date: '2024-08-07',
      status: 'pending',
    });
    for (const [day, status] of [
      ['2024-07-23', 'due'],
      ['2024-08-07', 'due'],
      ['2024-08-08', 'overdue'],
      ['2024-07-22', 'pending'],
    ]) {
      await setToday(day);
      expect((await eventOf(answer.birth_id)).status, day).toBe(status);
    }
  });

  it('does not apply to a stillborn, is cancelled by a sale and moves with a transferred calf', async () => {
    const farm = await newFarm('Destinos');
    const other = await newFarm('Vecina');
    await setToday('2024-03-01');
    const stillborn = await save(farm, { p_condition: 'Muerto' });
    expect((await eventOf(stillborn.birth_id)).status).toBe('ineligible');

    const sold = await save(farm);
    await must(
      ana.client.rpc('exit_animals', {
        p_animal_ids: [sold.child_animal_id],
        p_hacienda_id: farm,
        p_exit_type: 'vendido',
        p_exit_date: '2024-03-01',
      }),
    );
    expect((await eventOf(sold.birth_id)).status).toBe('cancelled');
    await setToday('2024-09-01');
    expect((await eventOf(sold.birth_id)).status).toBe('cancelled');

    const moved = await save(farm);
    await must(
      ana.client.rpc('transfer_animals_between_haciendas', {
        p_animal_ids: [moved.child_animal_id],
        p_from_hacienda_id: farm,
        p_to_hacienda_id: other,
        p_transfer_date: '2024-09-01',
      }),
    );
    expect(await eventOf(moved.birth_id)).toMatchObject({ hacienda_id: other, status: 'overdue' });
  });

  it('completes once, with the calf\'s "weaning" event, and refuses a second completion', async () => {
    const farm = await newFarm('Destetes');
    await setToday('2024-08-10');
    const answer = await save(farm);
    const { id } = await eventOf(answer.birth_id);
    for (const [date, message] of [
      ['', 'obligatoria'],
      ['2024-01-09', 'anterior al nacimiento'],
      ['2024-13-01', 'no es válida'],
    ]) {
      const { error } = await ana.client.rpc('weaning_complete', {
        p_weaning_event_id: id,
        p_actual_date: date,
        p_notes: null,
      });
      expect(error?.message, date).toContain(message);
    }
    await must(
      ana.client.rpc('weaning_complete', { p_weaning_event_id: id, p_actual_date: '2024-08-08', p_notes: 'Sin novedad' }),
    );
    expect(await eventOf(answer.birth_id)).toMatchObject({ status: 'completed', actual_weaning_date: '2024-08-08' });
    const again = await ana.client.rpc('weaning_complete', {
      p_weaning_event_id: id,
      p_actual_date: '2024-08-09',
      p_notes: null,
    });
    expect(again.error?.message).toContain('ya está cerrado');
    const feed = await must(
      ana.client.from('animal_events').select('payload, notes').eq('event_type', 'weaning').eq('animal_id', answer.child_animal_id),
    );
    expect(feed).toEqual([
      {
        payload: { weaning_status: 'completed', days_since_birth: 211, expected_weaning_date: '2024-08-07' },
        notes: 'Sin novedad',
      },
    ]);
    // A completed weaning stays completed whatever the date.
    await setToday('2025-01-01');
    expect((await eventOf(answer.birth_id)).status).toBe('completed');
  });

  it('follows an edited birth date', async () => {
    const farm = await newFarm('Fecha');
    await setToday('2024-07-22');
    const answer = await save(farm);
    await save(farm, { p_birth_id: answer.birth_id, p_date: '2024-02-10' });
    expect(await eventOf(answer.birth_id)).toMatchObject({ expected_weaning_date: '2024-09-07', status: 'pending' });
  });

  it('keeps one review work day per farm and expected date inside the window, and a rerun changes nothing', async () => {
    const farm = await newFarm('Revisiones');
    await setToday('2024-07-22');
    await must(
      ana.client
        .from('user_settings')
        .upsert({ weaning_config: { visibility_window_days: 30 } }, { onConflict: 'user_id' }),
    );
    const twins = [await save(farm, { p_child_code: 'Gemelo A' }), await save(farm, { p_child_code: 'Gemelo B' })];
    const late = await save(farm, { p_child_code: 'Tardío', p_date: '2023-12-20' });
    const far = await save(farm, { p_child_code: 'Lejano', p_date: '2024-03-01' });

    await must(ana.client.rpc('weaning_sync_all_activities'));
    const days = await must(
      ana.client.from('activities').select('id, date, tasks').eq('hacienda_id', farm).order('date'),
    );
    expect(
      days.map((d: { date: string; tasks: { description: string; kind: string }[] }) => [
        d.date,
        d.tasks.map((t) => `${t.kind}: ${t.description}`),
      ]),
    ).toEqual([
      ['07/08/2024', ['weaning_review: Revisar destete de Gemelo A', 'weaning_review: Revisar destete de Gemelo B']],
      ['17/07/2024', ['weaning_review: Revisar destete de Tardío']],
    ]);
    const linked = await must(
      ana.client.from('weaning_events').select('birth_id, activity_id, activity_task_id').eq('hacienda_id', farm),
    );
    const byBirth = new Map(linked.map((e: { birth_id: string }) => [e.birth_id, e]));
    for (const answer of [...twins, late]) {
      const row = byBirth.get(answer.birth_id) as { activity_id: string; activity_task_id: string };
      const day = days.find((d: { id: string }) => d.id === row.activity_id);
      expect(day.tasks.map((t: { id: string }) => t.id)).toContain(row.activity_task_id);
    }
    expect(byBirth.get(far.birth_id)).toMatchObject({ activity_id: null, activity_task_id: null });

    const before = [
      await must(ana.client.from('activities').select('*').eq('hacienda_id', farm).order('id')),
      await must(ana.client.from('weaning_events').select('*').eq('hacienda_id', farm).order('id')),
    ];
    await must(ana.client.rpc('weaning_sync_all_activities'));
    expect([
      await must(ana.client.from('activities').select('*').eq('hacienda_id', farm).order('id')),
      await must(ana.client.from('weaning_events').select('*').eq('hacienda_id', farm).order('id')),
    ]).toEqual(before);
  });
});

describe.skipIf(!cloudBinary())('the weaning board', () => {
  const EVENT_COLUMNS =
    'id, birth_id, child_animal_id, mother_animal_id, child_code, mother_label, birth_date, expected_weaning_date, actual_weaning_date, status, notes, activity_id, activity_task_id, source';
  type Row = Record<string, unknown>;

  it("gives the farm's open events, earliest expected first, and their births, as the plain reads do", async () => {
    const farm = await newFarm('Tablero');
    const other = await newFarm('Tablero vecino');
    await setToday('2024-07-22');
    await save(farm, { p_child_code: 'Marzo', p_date: '2024-03-01', p_sex: 'macho' });
    await save(farm, { p_child_code: 'Diciembre', p_date: '2023-12-20', p_animal_type: 'bufalo' });
    await save(farm, { p_child_code: 'Enero', p_date: '2024-01-15', p_condition: 'Enfermo' });
    await save(farm, { p_child_code: 'Muerto', p_condition: 'Muerto' });
    const done = await save(farm, { p_child_code: 'Destetado', p_date: '2023-12-01' });
    await must(
      ana.client.rpc('weaning_complete', {
        p_weaning_event_id: (await eventOf(done.birth_id)).id,
        p_actual_date: '2024-07-01',
        p_notes: null,
      }),
    );
    const away = await save(other, { p_child_code: 'Vecino' });

    const board = (await must(ana.client.rpc('weaning_board', { p_hacienda_id: farm }))) as Row[];
    const boardBirths = (await must(ana.client.rpc('weaning_board_births', { p_hacienda_id: farm }))) as Row[];
    const events = (await must(
      ana.client
        .from('weaning_events')
        .select(EVENT_COLUMNS)
        .eq('hacienda_id', farm)
        .in('status', ['pending', 'due', 'overdue'])
        .order('expected_weaning_date'),
    )) as Row[];
    const births = new Map(
      ((await must(
        ana.client.from('births').select('id, sex, animal_type, condition, birth_date_confidence').eq('hacienda_id', farm),
      )) as Row[]).map((b) => [b.id, b]),
    );
    expect(board.map((r) => r.child_code)).toEqual(['Diciembre', 'Enero', 'Marzo']);
    expect(board).toEqual(events);
    // The births' read follows the board's order, one row per event.
    expect(boardBirths).toEqual(
      events.map((e) => {
        const { id, ...fields } = births.get(e.birth_id)!;
        return { birth_id: id, ...fields };
      }),
    );

    // Without a farm: every farm of the caller; another account gets none of them.
    const everyFarm = (await must(ana.client.rpc('weaning_board', { p_hacienda_id: null }))) as Row[];
    expect(everyFarm.map((r) => r.birth_id)).toEqual(expect.arrayContaining([away.birth_id, ...board.map((r) => r.birth_id)]));
    const everyBirth = (await must(ana.client.rpc('weaning_board_births', { p_hacienda_id: null }))) as Row[];
    expect(everyBirth.map((r) => r.birth_id)).toEqual(everyFarm.map((r) => r.birth_id));
    expect(everyBirth.find((r) => r.birth_id === away.birth_id)).toMatchObject({ sex: 'hembra', condition: 'Sano' });
    const bob = await newFarmUser(cloud!, 'bob-tablero');
    for (const board of ['weaning_board', 'weaning_board_births']) {
      expect(await must(bob.client.rpc(board, { p_hacienda_id: farm }))).toEqual([]);
      expect(await must(bob.client.rpc(board, { p_hacienda_id: null }))).toEqual([]);
    }
  });
});
