// @vitest-environment jsdom
// Prints the round trip of a large farm's backup through the page's own export and import: 20,000
// animals and 200,000 other rows, exported, wiped, imported at the default settings. Figures are
// times and the page process's peak memory, each beside a baseline measured in the same run (the
// same rows copied by one SQL statement, and the memory before the round trip). Never fails a run.
import { afterAll, beforeAll, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  psqlOn,
  startFarmCloud,
  type FarmCloud,
} from "./farmCloud";

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock("../../web/core/supabase", () => ({
  get supabase() {
    return active.client;
  },
}));

import {
  setHaciendasLoadState,
  writeActiveHaciendaId,
} from "../../web/core/serviceContext";
import { exportNormalizedBackup } from "../../web/data/backup/exportBackup";
import { importBackup } from "../../web/data/backup/importBackup";

const ANIMALS = 20_000;
const OTHER = 200_000;
const TABLES = ["animals", "animal_events", "sales", "inventory_movements"];

let cloud: FarmCloud | null = null;
beforeAll(async () => {
  if (cloudBinary()) cloud = await startFarmCloud();
});
afterAll(async () => cloud?.stop());

const psql = (sql: string) => psqlOn(cloud!, sql);

const countRows = (farm: string) =>
  TABLES.map((t) =>
    Number(
      psql(`select count(*) from public.${t} where hacienda_id = '${farm}'`),
    ),
  ).reduce((a, b) => a + b, 0);

function seed(user: string, farm: string) {
  const own = `'${user}'::uuid, '${farm}'::uuid`;
  psql(`
    insert into public.animals (user_id, hacienda_id, code, sex, animal_type, status)
    select ${own}, 'A-' || i, case when i % 2 = 0 then 'hembra' else 'macho' end, 'vacuno', 'activo'
    from generate_series(1, ${ANIMALS}) i;
    insert into public.animal_events (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload)
    select ${own}, a.id, 'nota', '2026-01-' || lpad((1 + g % 28)::text, 2, '0'), 'animales', jsonb_build_object('n', g)
    from public.animals a, generate_series(1, ${OTHER / 2 / ANIMALS}) g where a.hacienda_id = '${farm}';
    insert into public.sales (user_id, hacienda_id, fecha_inicio, fecha_cierre, litros, tipo, precio_cop, precio_usd)
    select ${own}, date '2020-01-01' + (i % 2000), date '2020-01-07' + (i % 2000), i % 900 + 1, 'Vaca', 1500, 0.4
    from generate_series(1, ${OTHER / 4}) i;
    insert into public.inventory_movements (user_id, hacienda_id, date, quantity, lote, owner, action, animal_type)
    select ${own}, date '2020-01-01' + (i % 2000), i % 9 + 1, 'Lote ' || (i % 40), 'Terval', 'Entrada', 'Vaca'
    from generate_series(1, ${OTHER / 4}) i;`);
}

/** The page's peak resident memory while `work` runs, in MiB. */
async function withPeak<T>(work: () => Promise<T>): Promise<[T, number]> {
  let peak = process.memoryUsage().rss;
  const timer = setInterval(
    () => (peak = Math.max(peak, process.memoryUsage().rss)),
    20,
  );
  try {
    const value = await work();
    return [value, Math.max(peak, process.memoryUsage().rss) / 2 ** 20];
  } finally {
    clearInterval(timer);
  }
}

it.skipIf(!cloudBinary())(
  "a 20,000-animal farm's backup round trip",
  async () => {
    const user = await newFarmUser(cloud!, "grande");
    const farm = await must<string>(
      user.client.rpc("create_hacienda_with_check", { p_nombre: "Grande" }),
    );
    seed(user.userId, farm);
    const rows = countRows(farm);
    active.client = user.client;
    writeActiveHaciendaId(user.userId, farm);
    setHaciendasLoadState("populated");

    // Baseline: the same rows written once more by plain SQL, as JSON turned back into rows.
    let t0 = performance.now();
    psql(
      TABLES.map(
        (t) =>
          `create temp table copy_${t} as select (jsonb_populate_record(null::public.${t}, to_jsonb(x))).* from public.${t} x where x.hacienda_id = '${farm}';`,
      ).join(" "),
    );
    const baseline = performance.now() - t0;
    const before = process.memoryUsage().rss / 2 ** 20;

    // Connections the gateway closed while the farm was seeded are let go before timing.
    for (let i = 0; i < 8; i++)
      await user.client.from("lotes").select("id").limit(1);
    t0 = performance.now();
    const [exported, exportPeak] = await withPeak(() =>
      exportNormalizedBackup(),
    );
    const exportMs = performance.now() - t0;
    if (!exported.success) throw new Error(exported.error);
    const megabytes = exported.data!.length / 2 ** 20;

    psql(
      TABLES.slice()
        .reverse()
        .map((t) => `delete from public.${t} where hacienda_id = '${farm}';`)
        .join(" "),
    );
    t0 = performance.now();
    const [result, importPeak] = await withPeak(() =>
      importBackup(exported.data!),
    );
    const importMs = performance.now() - t0;
    const restored = countRows(farm);
    if (!result.success || restored !== rows)
      console.log(
        `backup restore: ${result.message} (${restored} of ${rows} rows)`,
      );

    const fmt = (n: number) => n.toFixed(0);
    console.log(
      `backup export, ${ANIMALS} animals and ${rows - ANIMALS} other rows (${megabytes.toFixed(1)} MiB): ${fmt(exportMs)} ms ratio ${(exportMs / baseline).toFixed(2)} (aim -)`,
    );
    console.log(
      `backup import, same file, all or nothing in one call: ${fmt(importMs)} ms ratio ${(importMs / baseline).toFixed(2)} (aim -)`,
    );
    console.log(
      `backup round trip, page peak memory: ${fmt(Math.max(exportPeak, importPeak))} MiB ratio ${(Math.max(exportPeak, importPeak) / before).toFixed(2)} (aim -)`,
    );
    console.log(
      `backup rows restored: ${restored} rows ratio ${(restored / rows).toFixed(2)} (aim 1)`,
    );
  },
);
