// @vitest-environment jsdom
// Prints the time to import another farm's backup, whose rows are matched by content rather than
// by id, into an empty farm and into a farm that already holds those rows, beside the import of
// the farm's own file, whose rows are matched by id (ratio). The farm has ANIMALS animals
// (BACKUP_BENCH_ANIMALS to change it) and the rows that point at them. Never fails a run.
import { afterAll, beforeAll, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  psqlOn,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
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

const ANIMALS = Number(process.env.BACKUP_BENCH_ANIMALS ?? 4_000);
const ROUNDS = 3;
const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: FarmCloud | null = null;
beforeAll(async () => {
  if (cloudBinary()) cloud = await startFarmCloud();
});
afterAll(async () => cloud?.stop());

const psql = (sql: string) => psqlOn(cloud!, sql);

// Animals, half of them calves of the other half, each with a breed share and events, births and
// palpations of the cows, and the farm's sales, movements and treatments.
function seed(user: string, farm: string) {
  const own = `'${user}'::uuid, '${farm}'::uuid`;
  const n = ANIMALS;
  psql(`
    insert into public.animals (user_id, hacienda_id, code, sex, animal_type, status, birth_date)
    select ${own}, 'A-' || i, case when i <= ${n / 2} then 'hembra' else 'macho' end, 'vacuno', 'activo',
      date '2018-01-01' + i
    from generate_series(1, ${n}) i;
    update public.animals c set mother_animal_id = m.id
    from public.animals m
    where c.hacienda_id = '${farm}' and m.hacienda_id = '${farm}'
      and m.code = 'A-' || (substr(c.code, 3)::int - ${n / 2}) and substr(c.code, 3)::int > ${n / 2};
    insert into public.animal_breed_composition (user_id, hacienda_id, animal_id, breed_name, percentage)
    select ${own}, a.id, case when a.sex = 'hembra' then 'Gyr' else 'Holstein' end, 50
    from public.animals a where a.hacienda_id = '${farm}';
    insert into public.animal_events (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload)
    select ${own}, a.id, 'nota', date '2026-01-01' + g, 'animales', jsonb_build_object('n', g)
    from public.animals a, generate_series(1, 5) g where a.hacienda_id = '${farm}';
    insert into public.births (user_id, hacienda_id, date, sex, child_code, child_animal_id, mother_id, mother_animal_id)
    select ${own}, c.birth_date, c.sex, c.code, c.id, m.code, m.id
    from public.animals c join public.animals m on m.id = c.mother_animal_id
    where c.hacienda_id = '${farm}' and substr(c.code, 3)::int % 2 = 0;
    insert into public.palpation_records (user_id, hacienda_id, animal_id, palpation_date, result)
    select ${own}, a.id, date '2025-06-01' + (substr(a.code, 3)::int % 100), 'vacia'
    from public.animals a where a.hacienda_id = '${farm}' and a.sex = 'hembra';
    insert into public.sales (user_id, hacienda_id, fecha_inicio, fecha_cierre, litros, tipo, precio_cop, precio_usd)
    select ${own}, date '2020-01-01' + i, date '2020-01-07' + i, i % 900 + 1, 'Vaca', 1500, 0.4
    from generate_series(1, ${n}) i;
    insert into public.inventory_movements (user_id, hacienda_id, date, quantity, lote, owner, action, animal_type)
    select ${own}, date '2020-01-01' + i, i % 9 + 1, 'Lote ' || (i % 40), 'Terval', 'Entrada', 'Vaca'
    from generate_series(1, ${n}) i;
    insert into public.treatments (user_id, hacienda_id, fecha_aplicacion, cantidad, lote, tipo, medicamento)
    select ${own}, date '2025-01-01' + (i % 365), i % 40, 'Lote ' || (i % 12), 'Vacuna', 'Producto ' || i
    from generate_series(1, ${n}) i;`);
}

const rowsOf = (farm: string) =>
  Number(
    psql(
      "select " +
        ["animals", "animal_events", "births", "sales"]
          .map(
            (t) =>
              `(select count(*) from public.${t} where hacienda_id = '${farm}')`,
          )
          .join(" + "),
    ),
  );

// Signs the page in as `user` on `farm`. Connections the gateway closed while the farm was
// seeded are let go first, so none of them is timed.
async function actAs(user: FarmUser, farm: string) {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  setHaciendasLoadState("populated");
  for (let i = 0; i < 8; i++)
    await user.client.from("lotes").select("id").limit(1);
}

async function timedImport(user: FarmUser, farm: string, text: string) {
  await actAs(user, farm);
  const t0 = performance.now();
  const result = await importBackup(text);
  const ms = performance.now() - t0;
  if (!result.success) throw new Error(result.message);
  return ms;
}

it.skipIf(!cloudBinary())(
  "importing another farm's backup, matched by content",
  async () => {
    const owner = await newFarmUser(cloud!, "duena");
    const farm = await must<string>(
      owner.client.rpc("create_hacienda_with_check", { p_nombre: "Origen" }),
    );
    seed(owner.userId, farm);
    await actAs(owner, farm);
    const exported = await exportNormalizedBackup();
    if (!exported.success) throw new Error(exported.error);
    const text = exported.data!;

    const byId: number[] = [];
    const intoEmpty: number[] = [];
    const intoHeld: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      byId.push(await timedImport(owner, farm, text));
      const other = await newFarmUser(cloud!, `vecino${round}`);
      const otherFarm = await must<string>(
        other.client.rpc("create_hacienda_with_check", { p_nombre: "Vecina" }),
      );
      intoEmpty.push(await timedImport(other, otherFarm, text));
      intoHeld.push(await timedImport(other, otherFarm, text));
      if (rowsOf(otherFarm) !== rowsOf(farm))
        console.log(
          `backup by content: rows ${rowsOf(otherFarm)}, expected ${rowsOf(farm)}`,
        );
    }
    const base = median(byId);

    const fmt = (ms: number) =>
      `${ms.toFixed(0)} ms ratio ${(ms / base).toFixed(2)} (aim -)`;
    console.log(`backup import by id, ${ANIMALS} animals: ${fmt(base)}`);
    console.log(
      `backup import by content into an empty farm, ${ANIMALS} animals: ${fmt(median(intoEmpty))}`,
    );
    console.log(
      `backup import by content into a farm holding the rows, ${ANIMALS} animals: ${fmt(median(intoHeld))}`,
    );
  },
);
