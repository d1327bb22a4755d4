// @vitest-environment jsdom
// Prints the weaning board's load of 20,000 open weanings with their births through the page's
// service beside one plain select of as many weaning rows, and the median birth save beside a
// plain one-row select, both against the same throwaway cloud.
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
const ROUNDS = 5;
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
});
afterAll(async () => cloud?.stop());

async function timed(run: () => PromiseLike<unknown>): Promise<number> {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

it('prints the board load and the birth save', async () => {
  if (!cloud) return;
  const plainRows = async () => {
    const { data, error } = await user.client
      .from('weaning_events')
      .select('id, birth_id, child_code, birth_date, expected_weaning_date, status')
      .eq('hacienda_id', farm)
      .range(0, EVENTS - 1);
    if (error || data?.length !== EVENTS) throw new Error(error?.message ?? `${data?.length} rows`);
  };
  const board: number[] = [];
  const plain: number[] = [];
  await plainRows();
  for (let round = 0; round < ROUNDS; round++) {
    plain.push(await timed(plainRows));
    board.push(
      await timed(async () => {
        const entries = await loadWeaningBoard();
        if (entries.length !== EVENTS) throw new Error(`${entries.length} entries`);
      }),
    );
  }
  const boardMs = median(board);
  console.log(
    `weaning board of ${EVENTS} events with their births: ${boardMs.toFixed(0)} ms ratio ${(boardMs / median(plain)).toFixed(2)} (aim <= 1.5)`,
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
