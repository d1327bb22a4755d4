// @vitest-environment jsdom
// Prints the duplicate clean-up's time (preview, then the confirmed delete) and request count on 20,000 health-plan rows of which
// 5,000 repeat an earlier one, beside one plain read of the same rows through the gateway (ratio).
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, it, vi } from 'vitest';
import {
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from '../../cloud/conformance/farmCloud';

vi.mock('@/core/supabase', () => ({ supabase: null }));

import { cleanupAllDuplicates, previewDuplicateCleanup } from '@/data/cleanup/cleanupService';

const ROWS = 20_000;
const DUPLICATES = 5_000;
const ROUNDS = 3;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: FarmCloud | null = null;
beforeAll(async () => {
  cloud = await startFarmCloud();
});
afterAll(async () => cloud?.stop());

function seed(user: FarmUser, farm: string) {
  const own = `'${user.userId}'::uuid, '${farm}'::uuid`;
  execFileSync('psql', [
    '-X',
    '-q',
    '-v',
    'ON_ERROR_STOP=1',
    cloud!.db!,
    '-c',
    `delete from public.treatments where hacienda_id = '${farm}';
     insert into public.treatments (user_id, hacienda_id, fecha_aplicacion, lote, tipo, medicamento, dias_reaplicacion)
     select ${own}, date '2025-01-01' + (i % 365), 'Lote ' || i, 'Vacuna', 'Aftosa', 180
     from generate_series(1, ${ROWS - DUPLICATES}) i
     union all
     select ${own}, date '2025-01-01' + (i % 365), 'Lote ' || i, 'Vacuna', 'Aftosa', 180
     from generate_series(1, ${DUPLICATES}) i;`,
  ]);
}

it('duplicate clean-up of 20,000 rows with 5,000 copies', async () => {
  if (!cloud?.db) return;
  const owner = await newFarmUser(cloud, 'limpieza');
  const { data: farm } = await owner.client.rpc('create_hacienda_with_check', { p_nombre: 'Banco' });
  const deps = {
    client: owner.client,
    context: async () => ({ userId: owner.userId, haciendaId: farm as string }),
  };
  const plain: number[] = [];
  const runs: number[] = [];
  let requests = 0;
  for (let round = 0; round < ROUNDS; round++) {
    seed(owner, farm as string);
    let start = performance.now();
    const read = await owner.client
      .from('treatments')
      .select('*')
      .eq('hacienda_id', farm as string);
    plain.push(performance.now() - start);
    if (read.error || read.data.length !== ROWS) throw new Error('plain read incomplete');

    owner.requests.length = 0;
    start = performance.now();
    const plan = await previewDuplicateCleanup(deps);
    const results = await cleanupAllDuplicates(plan, deps);
    runs.push(performance.now() - start);
    requests = owner.requests.length;
    const result = results.find((r) => r.table === 'treatments');
    if (result?.removed !== DUPLICATES || result.initial !== ROWS) throw new Error(JSON.stringify(result));
  }
  const base = median(plain);
  console.log(`duplicate clean-up plain read of ${ROWS} rows: ${base.toFixed(0)} ms`);
  console.log(
    `duplicate clean-up ${ROWS} rows, ${DUPLICATES} copies, ${requests} requests: ${median(runs).toFixed(0)} ms ratio ${(median(runs) / base).toFixed(2)} (aim -)`,
  );
});
