// @vitest-environment jsdom
// Prints the backup document's size and the time to export and to import a farm of 50,000
// health-plan treatments and 50,000 herd movements, beside a plain read of the same rows through
// the gateway (ratio).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { afterAll, beforeAll, it, vi } from 'vitest';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { launchThrowawayCloud, type ThrowawayCloud } from '../../cloud/conformance/cloudProcess';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '@/core/serviceContext';
import { exportNormalizedBackup } from '@/data/backup/exportBackup';
import { importBackup } from '@/data/backup/importBackup';

const ROWS = 50_000;
const ROUNDS = 3;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ThrowawayCloud | null = null;

interface Farmer {
  client: SupabaseClient;
  userId: string;
  farm: string;
}

async function farmer(name: string): Promise<Farmer> {
  const client = createClient(cloud!.url, cloud!.key, {
    auth: { persistSession: false, autoRefreshToken: false },
  });
  const email = `${name}.${Date.now()}@finca.test`;
  await client.auth.signUp({ email, password: 'Pradera2026!' });
  const { data } = await client.auth.signInWithPassword({ email, password: 'Pradera2026!' });
  const farm = await client.rpc('create_hacienda_with_check', { p_nombre: name });
  return { client, userId: data.user!.id, farm: farm.data as string };
}

function use(f: Farmer) {
  active.client = f.client;
  writeActiveHaciendaId(f.userId, f.farm);
  setHaciendasLoadState('populated');
}

beforeAll(async () => {
  // One import of 100,000 rows is one statement; the test build outlasts the default time limit.
  cloud = await launchThrowawayCloud([
    '--email-confirmation',
    'off',
    '--statement-timeout-authenticated-ms',
    '600000',
  ]);
});
afterAll(async () => cloud?.stop());

// Three imports of 100,000 rows each outlast the benchmarks' default time limit on a busy machine.
it('backup export and import of 50,000 treatments and 50,000 movements', async () => {
  if (!cloud) return;
  const owner = await farmer('dueno');
  const own = `'${owner.userId}'::uuid, '${owner.farm}'::uuid`;
  // Seeding takes seconds. Run it without blocking the event loop: a blocked loop cannot retire
  // the client's idle kept-alive connections, nor see the gateway close them, and the reads
  // after it would be written onto connections closed long before.
  await promisify(execFile)('psql', [
    '-X',
    '-q',
    '-v',
    'ON_ERROR_STOP=1',
    cloud.db!,
    '-c',
    // The farm's history goes in as a restore writes it, from inside a block: a statement sent on
    // its own is held to the ledger's counts, and each exit's check sums its lot's movements so
    // far, which took the 16,667 exits below minutes.
    `do $seed$ begin
     insert into public.treatments (user_id, hacienda_id, fecha_aplicacion, cantidad, lote, tipo, medicamento,
       dias_reaplicacion, fecha_proxima, validacion)
     select ${own}, date '2025-01-01' + (i % 365), i % 40, 'Lote ' || (i % 12), 'Vacuna', 'Producto ' || (i % 30),
       i % 180, date '2025-06-01' + (i % 365), i % 2 = 0
     from generate_series(1, ${ROWS}) i;
     -- Counts that hold as the ledger keeps them: entries first, a year earlier, and each exit
     -- of one head from a lot and owner that entered some.
     insert into public.inventory_movements (user_id, hacienda_id, date, quantity, lote, owner, action,
       observation, weight, sex, animal_type)
     select ${own}, date '2024-01-01' + (i % 365), 1 + i % 5, 'Lote ' || (i % 12), 'Socio ' || (i % 7),
       'Entrada', 'Movimiento ' || i, 250 + i % 200, 'hembra', 'Vaca'
     from generate_series(1, ${ROWS}) i where i % 3 <> 0;
     insert into public.inventory_movements (user_id, hacienda_id, date, quantity, lote, owner, action,
       observation, weight, sex, animal_type)
     select ${own}, date '2025-01-01' + (i % 365), 1, 'Lote ' || ((i + 1) % 12), 'Socio ' || (i % 7),
       'Salida', 'Movimiento ' || i, 250 + i % 200, 'hembra', 'Vaca'
     from generate_series(1, ${ROWS}) i where i % 3 = 0;
     end $seed$;`,
  ]);

  const plain: number[] = [];
  const exports: number[] = [];
  const imports: number[] = [];
  let text = '';
  for (let round = 0; round < ROUNDS; round++) {
    let start = performance.now();
    const reads = await Promise.all(
      ['treatments', 'inventory_movements'].map((table) =>
        owner.client.from(table).select('*').eq('user_id', owner.userId).eq('hacienda_id', owner.farm),
      ),
    );
    plain.push(performance.now() - start);
    const short = reads.find((r) => r.error || r.data!.length !== ROWS);
    if (short) throw new Error(`plain read incomplete: ${short.error?.message ?? short.data!.length}`);

    use(owner);
    start = performance.now();
    const result = await exportNormalizedBackup();
    exports.push(performance.now() - start);
    if (!result.success) throw new Error(result.error);
    text = result.data!;

    const receiver = await farmer(`recibe${round}`);
    use(receiver);
    start = performance.now();
    const imported = await importBackup(text);
    imports.push(performance.now() - start);
    if (!imported.success || imported.stats.treatments !== ROWS) throw new Error(imported.message);
  }
  const base = median(plain);
  console.log(`backup payload: ${(new TextEncoder().encode(text).length / 1e6).toFixed(1)} MB`);
  console.log(`backup plain read of the same rows: ${base.toFixed(0)} ms`);
  console.log(
    `backup export: ${median(exports).toFixed(0)} ms ratio ${(median(exports) / base).toFixed(2)} (aim -)`,
  );
  console.log(
    `backup import: ${median(imports).toFixed(0)} ms ratio ${(median(imports) / base).toFixed(2)} (aim -)`,
  );
}, 1_800_000);
