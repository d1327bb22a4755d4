// @vitest-environment jsdom
// Prints the weaning board's load of 20,000 open weanings with their births through the page's
// service beside the plain reads of what it shows (the events' columns the board keeps and their
// births' fields, read side by side), the board's two database functions beside the plain selects
// of their rows, and the median birth save beside a plain one-row select, all against the same
// throwaway cloud.
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { afterAll, beforeAll, it, vi } from 'vitest';
import { launchThrowawayCloud, type ThrowawayCloud } from '../../cloud/conformance/cloudProcess';
import { newFarmUser, type FarmUser } from '../../cloud/conformance/farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '@/core/serviceContext';
import { loadWeaningBoard } from '@/modules/WeaningModule/services/weaningService';

const EVENTS = 20_000;
const ROUNDS = 7;
const SAVES = 21;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ThrowawayCloud | null = null;
let user: FarmUser;
let farm = '';

beforeAll(async () => {
  const fixtures = resolve(__dirname, '../../cloud/conformance/births-fixtures');
  cloud = await launchThrowawayCloud(['--email-confirmation', 'off', '--extra-migrations', fixtures]);
  if (!cloud) return;
  user = await newFarmUser(cloud, 'bench');
  farm = (await user.client.rpc('create_hacienda_with_check', { p_nombre: 'Banco' })).data as string;
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  setHaciendasLoadState('populated');
  const seeded = await user.client.rpc('conf_seed_births', { p_hacienda_id: farm, p_count: EVENTS });
  if (seeded.error) throw new Error(seeded.error.message);
  // Statistics as autovacuum keeps them on a farm that holds this many rows; right after one bulk
  // insert the planner would still take both tables for empty.
  execFileSync('psql', [
    '-X',
    '-q',
    '-v',
    'ON_ERROR_STOP=1',
    cloud.db!,
    '-c',
    'analyze public.births, public.weaning_events',
  ]);
});
afterAll(async () => cloud?.stop());

async function timed(run: () => PromiseLike<unknown>): Promise<number> {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

it('prints the board load and the birth save', async () => {
  if (!cloud) return;
  const rowsOf = async (read: PromiseLike<{ data: unknown[] | null; error: { message: string } | null }>) => {
    const { data, error } = await read;
    if (error || data?.length !== EVENTS) throw new Error(error?.message ?? `${data?.length} rows`);
  };
  // Every column of an event that the board and its export show, and the four its birth adds.
  const plainEvents = () =>
    rowsOf(
      user.client
        .from('weaning_events')
        .select(
          'id, birth_id, child_animal_id, mother_animal_id, child_code, mother_label, birth_date, expected_weaning_date, actual_weaning_date, status, notes, activity_id, activity_task_id, source',
        )
        .eq('hacienda_id', farm)
        .range(0, EVENTS - 1),
    );
  const plainBirths = () =>
    rowsOf(
      user.client
        .from('births')
        .select('id, sex, animal_type, condition, birth_date_confidence')
        .eq('hacienda_id', farm)
        .range(0, EVENTS - 1),
    );
  const plainReads = () => Promise.all([plainEvents(), plainBirths()]);
  const boardFunction = () =>
    rowsOf(user.client.rpc('weaning_board', { p_hacienda_id: farm }).range(0, EVENTS - 1));
  const birthsFunction = () =>
    rowsOf(user.client.rpc('weaning_board_births', { p_hacienda_id: farm }).range(0, EVENTS - 1));
  const board: number[] = [];
  const plain: number[] = [];
  const fn: number[] = [];
  const events: number[] = [];
  const birthsFn: number[] = [];
  const births: number[] = [];
  await plainReads();
  await boardFunction();
  await birthsFunction();
  for (let round = 0; round < ROUNDS; round++) {
    plain.push(await timed(plainReads));
    board.push(
      await timed(async () => {
        const entries = await loadWeaningBoard();
        if (entries.length !== EVENTS) throw new Error(`${entries.length} entries`);
      }),
    );
    events.push(await timed(plainEvents));
    fn.push(await timed(boardFunction));
    births.push(await timed(plainBirths));
    birthsFn.push(await timed(birthsFunction));
  }
  const boardMs = median(board);
  console.log(
    `weaning board of ${EVENTS} events with their births: ${boardMs.toFixed(0)} ms ratio ${(boardMs / median(plain)).toFixed(2)} (aim <= 1.5)`,
  );
  const fnMs = median(fn);
  console.log(
    `weaning_board of ${EVENTS} events: ${fnMs.toFixed(0)} ms ratio ${(fnMs / median(events)).toFixed(2)} (aim <= 2)`,
  );
  const birthsFnMs = median(birthsFn);
  console.log(
    `weaning_board_births of ${EVENTS} events: ${birthsFnMs.toFixed(0)} ms ratio ${(birthsFnMs / median(births)).toFixed(2)} (aim <= 2)`,
  );

  const saves: number[] = [];
  const reads: number[] = [];
  for (let i = 0; i < SAVES; i++) {
    saves.push(
      await timed(async () => {
        const { error } = await user.client.rpc('managed_save_birth', {
          p_date: '2024-01-10',
          p_sex: 'hembra',
          p_animal_type: 'vacuno',
          p_mother_reference: `Madre ${i}`,
          p_hacienda_id: farm,
        });
        if (error) throw new Error(error.message);
      }),
    );
    reads.push(
      await timed(async () => {
        const { error } = await user.client.from('births').select('*').eq('hacienda_id', farm).limit(1);
        if (error) throw new Error(error.message);
      }),
    );
  }
  const saveMs = median(saves);
  console.log(
    `managed_save_birth, median of ${SAVES}: ${saveMs.toFixed(1)} ms ratio ${(saveMs / median(reads)).toFixed(2)} (aim <= 10)`,
  );
});
