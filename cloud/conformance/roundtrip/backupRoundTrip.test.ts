// @vitest-environment jsdom
// The backup round trip as a property: any farm built through the page, exported with the page's
// export and restored with the page's import into a fresh account, comes back row for row (ids
// mapped) with the same figures on its screens. The test run tries a few farms from a fixed seed;
// `scripts/random-runs` tries many from a fresh one.
import fc from "fast-check";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  psqlOn,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "../farmCloud";
import { randomRunSettings } from "../random/runSettings";
import {
  backupShape,
  compareFarms,
  farmRows,
  type BackupTable,
} from "./farmRows";
import { buildFarm, farmPlans } from "./randomFarm";

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock("../../../web/core/supabase", () => ({
  get supabase() {
    return active.client;
  },
}));

import {
  setHaciendasLoadState,
  writeActiveHaciendaId,
} from "../../../web/core/serviceContext";
import { exportNormalizedBackup } from "../../../web/data/backup/exportBackup";
import { importBackup } from "../../../web/data/backup/importBackup";
import { loadBalanceMap } from "../../../web/modules/InventoryModule/services/herdExit";

let cloud: FarmCloud;
let shape: {
  tables: BackupTable[];
  refs: { tbl: string; col: string; target: string }[];
};
let run = 0;
/** Per table, in how many of the built farms it held rows: a generator that writes nothing proves nothing. */
const seen = new Map<string, number>();

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = (await startFarmCloud())!;
  shape = backupShape(cloud);
}, 120_000);
afterAll(async () => cloud?.stop());

function useFarm(user: FarmUser, farm: string) {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  setHaciendasLoadState("populated");
}

const newFarm = (user: FarmUser, name: string) =>
  must<string>(
    user.client.rpc("create_hacienda_with_check", { p_nombre: name }),
  );

/** The figures the screens compute for the active farm: stock by owner and lot, milk per day, loans. */
async function figures(user: FarmUser, farm: string) {
  useFarm(user, farm);
  const stock = Object.fromEntries(
    [...(await loadBalanceMap()).entries()].sort(),
  );
  const milk = psqlOn(
    cloud,
    `select coalesce(jsonb_agg(jsonb_build_array(date, liters_scale, total_liters, record_count) order by date, liters_scale), '[]')
     from public.milk_farm_day_totals where farm_id = '${farm}'`,
  );
  const loans = psqlOn(
    cloud,
    `select coalesce(jsonb_agg(jsonb_build_array(p.nombre, l.monto_pendiente) order by p.nombre, l.monto_pendiente), '[]')
     from public.loans l join public.personnel p on p.id = l.personnel_id where l.hacienda_id = '${farm}'`,
  );
  const payroll = psqlOn(
    cloud,
    `select coalesce(sum(total_neto_cop), 0) from public.payroll_payments where hacienda_id = '${farm}'`,
  );
  return { stock, milk: JSON.parse(milk), loans: JSON.parse(loans), payroll };
}

describe.skipIf(!cloudBinary())("a backup restores any farm", () => {
  it("exported and restored into a fresh account, every row and every figure comes back", async () => {
    await fc.assert(
      fc.asyncProperty(
        farmPlans,
        fc.array(farmPlans, { minLength: 1, maxLength: 2 }),
        async (plan, others) => {
          const tag = `r${run++}`;
          const owner = await newFarmUser(cloud, "origen");
          // Several farms of one account: the backup is of the active one only.
          const farm = await newFarm(owner, "Origen");
          for (const [i, other] of others.entries()) {
            const neighbour = await newFarm(owner, `Vecina ${i}`);
            useFarm(owner, neighbour);
            await buildFarm(owner.client, neighbour, other, `${tag}v${i}`);
          }
          useFarm(owner, farm);
          await buildFarm(owner.client, farm, plan, tag);

          const source = farmRows(cloud, farm, shape.tables);
          for (const [table, rows] of Object.entries(source))
            if (rows.length > 0) seen.set(table, (seen.get(table) ?? 0) + 1);
          const exported = await exportNormalizedBackup();
          expect(exported.success, exported.error).toBe(true);

          const receiver = await newFarmUser(cloud, "destino");
          const target = await newFarm(receiver, "Destino");
          useFarm(receiver, target);
          const result = await importBackup(exported.data!);
          expect(result.success, result.message).toBe(true);
          expect(
            Object.entries(result.lists ?? {}).filter(
              ([, list]) => list.refused > 0,
            ),
            result.message,
          ).toEqual([]);

          const restored = farmRows(cloud, target, shape.tables);
          expect(
            compareFarms(source, restored, shape.tables, shape.refs),
          ).toEqual([]);
          expect(await figures(receiver, target)).toEqual(
            await figures(owner, farm),
          );

          // The same file again adds nothing.
          useFarm(receiver, target);
          const again = await importBackup(exported.data!);
          expect(
            again.message,
            JSON.stringify(
              Object.entries(again.lists ?? {}).filter(([, l]) => l.added > 0),
            ),
          ).toMatch(/^✅ Importación completada: 0 registros agregados/);
        },
      ),
      // The test run stops at its first failure, which its fixed seed replays; a longer run
      // from a fresh seed shrinks it to the smallest farm that fails.
      {
        ...randomRunSettings(4),
        endOnFailure: process.env.CORRALIX_RANDOM_SEED === undefined,
      },
    );
    // Across the farms tried, the generator put rows in most tables the backup holds: farms
    // with nothing in them would prove nothing.
    const empty = shape.tables.map((t) => t.tbl).filter((t) => !seen.has(t));
    expect(
      shape.tables.length - empty.length,
      `never written: ${empty.join(", ")}`,
    ).toBeGreaterThanOrEqual(46);
  }, 600_000);
});
