// @vitest-environment jsdom
// What a restore writes and refuses, row by row, through the page's own import against a real
// local cloud: every farm table is in the backup, rows naming a parent nowhere to be found are
// refused with a Spanish reason while the rest goes in, and the restore's helpers tell a caller
// nothing of other accounts.
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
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
import { importBackup, TOO_DEEP } from "../../web/data/backup/importBackup";

type Row = Record<string, unknown>;

/**
 * Farm tables a backup leaves out, each with its reason. Any other table with an owner and a
 * farm, or under the farm row rule, must be one of the backup's lists.
 */
const NOT_IN_BACKUP: Record<string, string> = {
  // A birth's parent references the birth functions could not settle, with the candidate
  // animals as a list of ids a restore cannot follow: the functions' work list, whose settled
  // answers live on the births and animals themselves. Its open questions are not carried.
  genealogy_resolution_queue: "the birth functions' work list",
  // The ids of the rows the example data wrote: a restored row is the farmer's own.
  demo_records: "the example data's own bookkeeping",
};

let cloud: FarmCloud;
let ana: FarmUser;
let farm = "";

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = (await startFarmCloud())!;
  ana = await newFarmUser(cloud, "ana");
  farm = await newFarm(ana, "La Ceiba");
}, 120_000);
afterAll(async () => cloud?.stop());

async function newFarm(user: FarmUser, name: string): Promise<string> {
  return must<string>(
    user.client.rpc("create_hacienda_with_check", { p_nombre: name }),
  );
}

function useFarm(user: FarmUser, id: string) {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, id);
  setHaciendasLoadState("populated");
}

async function exportOf(user: FarmUser, id: string): Promise<string> {
  useFarm(user, id);
  const result = await exportNormalizedBackup();
  if (!result.success) throw new Error(result.error);
  return result.data!;
}

/** A fresh account with a farm, active on the page. */
async function freshFarmer(name: string) {
  const user = await newFarmUser(cloud, name);
  const id = await newFarm(user, `Finca de ${name}`);
  useFarm(user, id);
  return { user, farm: id };
}

const rowsOf = (table: string, where: string): Row[] =>
  JSON.parse(
    psqlOn(
      cloud,
      `select coalesce(jsonb_agg(to_jsonb(t) order by t.id), '[]') from public.${table} t where ${where}`,
    ),
  );

describe.skipIf(!cloudBinary())("what a restore writes and refuses", () => {
  it("leaves out no farm table but the ones named with a reason", () => {
    const farmTables = psqlOn(
      cloud,
      `select string_agg(t, ' ' order by t) from (
         select c.relname::text as t from pg_class c
         where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
           and exists (select 1 from pg_attribute a where a.attrelid = c.oid and a.attname = 'user_id' and not a.attisdropped)
           and exists (select 1 from pg_attribute a where a.attrelid = c.oid and a.attname = 'hacienda_id' and not a.attisdropped)
         union
         select replace(x::text, 'public.', '') from public.farm_row_rule_tables() x) f`,
    ).split(" ");
    const backedUp = new Set(
      psqlOn(
        cloud,
        "select string_agg(tbl, ' ') from public.backup_lists()",
      ).split(" "),
    );
    expect(farmTables.length).toBeGreaterThan(30);
    expect(
      farmTables.filter((t) => !backedUp.has(t) && !(t in NOT_IN_BACKUP)),
    ).toEqual([]);
    // A reason for a table the backup now holds, or that is gone, is stale.
    expect(
      Object.keys(NOT_IN_BACKUP).filter(
        (t) => backedUp.has(t) || !farmTables.includes(t),
      ),
    ).toEqual([]);
  });

  it("restores a calendar note without an hour, from this export and from an older file", async () => {
    useFarm(ana, farm);
    await must(
      ana.client.from("calendar_entries").insert({
        hacienda_id: farm,
        entry_date: "2026-02-12",
        format: "note",
        title: "Llamar al veterinario",
        event_time: null,
      }),
    );
    const file = await exportOf(ana, farm);
    const older = JSON.stringify({
      schema: "normalized-v2",
      calendar_entries: [
        {
          entry_date: "2026-02-13",
          title: "Vacunar",
          event_time: "",
          created_at: "",
          updated_at: "",
        },
      ],
    });
    const carla = await freshFarmer("carla");
    for (const text of [file, older]) {
      const result = await importBackup(text);
      expect(result.message).toMatch(
        /^✅ Importación completada: 1 registros agregados/,
      );
    }
    const notes = rowsOf("calendar_entries", `hacienda_id = '${carla.farm}'`);
    expect(notes.map((n) => [n.title, n.event_time])).toEqual(
      expect.arrayContaining([
        ["Llamar al veterinario", null],
        ["Vacunar", null],
      ]),
    );
    expect(notes).toHaveLength(2);
    const again = await importBackup(file);
    expect(again.message).toMatch(
      /^✅ Importación completada: 0 registros agregados/,
    );
  });

  it("refuses, each with its Spanish reason, rows whose parent is nowhere, and writes the rest", async () => {
    const dora = await freshFarmer("dora");
    const ghost = "00000000-0000-4000-8000-00000000dead";
    const result = await importBackup(
      JSON.stringify({
        schema: "normalized-v2",
        personnel: [{ id: "per-1", nombre: "Luis", salario_cop: 1000 }],
        payroll: [
          { id: "nom-1", personnel_id: "per-1", total_neto_cop: 1000 },
          { id: "nom-2", personnel_id: "per-nadie", total_neto_cop: 1250000 },
        ],
        supplies: [{ id: "ins-1", name: "Sal", quantity: 3, unit: "Saco" }],
        supply_movements: [
          {
            id: "mov-1",
            supply_id: "ins-1",
            type: "entrada",
            quantity: 1,
            date: "2026-01-02",
          },
          {
            id: "mov-2",
            supply_id: "ins-nadie",
            type: "entrada",
            quantity: 9,
            date: "2026-01-02",
          },
        ],
        milk_weighing_records: [
          { id: ghost, animal_id: ghost, date: "2026-01-03", am_liters: 4 },
        ],
        ceba_weighings: [
          {
            id: "pes-1",
            animal_id: "ceba-nadie",
            date: "2026-01-03",
            weight: 300,
          },
        ],
      }),
    );
    expect(result.success, result.message).toBe(true);
    expect(result.message).toMatch(/, 4 rechazados$/);
    const reasons = Object.fromEntries(
      Object.entries(result.lists!).map(([list, o]) => [list, o.reasons]),
    );
    expect(reasons).toMatchObject({
      payroll: [
        "registro 2: el empleado per-nadie no está en el respaldo ni en tu cuenta",
      ],
      supply_movements: [
        "registro 2: el insumo ins-nadie no está en el respaldo ni en tu cuenta",
      ],
      milk_weighing_records: [
        `registro 1: el animal ${ghost} no está en el respaldo ni en tu cuenta`,
      ],
      ceba_weighings: [
        "registro 1: el animal de ceba ceba-nadie no está en el respaldo ni en tu cuenta",
      ],
    });
    const farmOf = `hacienda_id = '${dora.farm}'`;
    expect(
      rowsOf("payroll_payments", farmOf).map((r) => r.total_neto_cop),
    ).toEqual([1000]);
    expect(rowsOf("supply_movements", farmOf).map((r) => r.quantity)).toEqual([
      1,
    ]);
    expect(rowsOf("personnel", farmOf)).toHaveLength(1);
  });

  it("refuses a row whose parent the database refused, and says the database's English in Spanish", async () => {
    const eva = await freshFarmer("eva");
    const result = await importBackup(
      JSON.stringify({
        schema: "normalized-v2",
        animals: [
          {
            id: "00000000-0000-4000-8000-0000000000a1",
            code: "V-1",
            sex: "hembra",
            identifiers: [{ identifier: "   " }, { identifier: "CHIP-1" }],
          },
        ],
        loans: [
          {
            id: "pre-1",
            personnel_id: "per-nadie",
            monto: 10,
            pagos: [{ monto: 5, fecha: "2026-01-01" }],
          },
        ],
      }),
    );
    expect(result.success, result.message).toBe(true);
    const ids = result.lists!["animals.identifiers"];
    expect(ids).toMatchObject({ added: 1, refused: 1 });
    expect(ids.reasons).toEqual([
      "registro 1.1: un valor no cumple la regla «animal_identifiers_identifier_check»",
    ]);
    expect(result.lists!["loans.pagos"].reasons).toEqual([
      "registro 1.1: el préstamo pre-1 fue rechazado, y este registro depende de él",
    ]);
    expect(rowsOf("loans", `hacienda_id = '${eva.farm}'`)).toEqual([]);
  });

  it("restores the fattening categories and the identifiers into another account, linked to the animals they became", async () => {
    useFarm(ana, farm);
    const cow = "00000000-0000-4000-8000-0000000000c1";
    await must(
      ana.client
        .from("animals")
        .insert({ id: cow, hacienda_id: farm, code: "VACA-9", sex: "hembra" }),
    );
    await must(
      ana.client.from("animal_identifiers").insert([
        { animal_id: cow, identifier: "CHIP-9", identifier_type: "chip" },
        { animal_id: cow, identifier: "H-9", identifier_type: null },
      ]),
    );
    await must(
      ana.client.from("ceba_categories").insert([
        {
          hacienda_id: farm,
          animal_type: "vacuno",
          slug: "torete",
          label: "Torete",
          position: 1,
        },
        {
          hacienda_id: farm,
          animal_type: "bufalo",
          slug: "bubillo",
          label: "Bubillo gordo",
          position: 0,
        },
      ]),
    );
    const file = await exportOf(ana, farm);
    const fede = await freshFarmer("fede");
    // The farm already holds one of the file's categories under its name, told otherwise.
    await must(
      fede.user.client.from("ceba_categories").insert({
        hacienda_id: fede.farm,
        animal_type: "vacuno",
        slug: "torete",
        label: "Torete (mío)",
        position: 5,
      }),
    );
    const result = await importBackup(file);
    expect(result.success, result.message).toBe(true);
    expect(result.lists!.ceba_categories).toMatchObject({
      added: 1,
      skipped: 1,
      refused: 0,
    });
    const mine = rowsOf(
      "animals",
      `hacienda_id = '${fede.farm}' and code = 'VACA-9'`,
    );
    expect(mine).toHaveLength(1);
    expect(mine[0].id).not.toBe(cow);
    const tags = rowsOf(
      "animal_identifiers",
      `animal_id = '${String(mine[0].id)}'`,
    );
    expect(tags.map((t) => [t.identifier, t.identifier_type]).sort()).toEqual([
      ["CHIP-9", "chip"],
      ["H-9", null],
    ]);
    expect(
      rowsOf("ceba_categories", `hacienda_id = '${fede.farm}'`)
        .map((c) => [c.slug, c.label])
        .sort(),
    ).toEqual([
      ["bubillo", "Bubillo gordo"],
      ["torete", "Torete (mío)"],
    ]);
    // The owner's identifiers stay on the owner's animal.
    expect(rowsOf("animal_identifiers", `animal_id = '${cow}'`)).toHaveLength(
      2,
    );

    const again = await importBackup(file);
    expect(Object.values(again.lists!).every((list) => list.added === 0)).toBe(
      true,
    );
  });

  it("says in Spanish that a file is nested too deeply, and writes nothing", async () => {
    const gabi = await freshFarmer("gabi");
    let deep: unknown = "fondo";
    for (let i = 0; i < 200; i++) deep = [deep];
    const result = await importBackup(
      JSON.stringify({
        schema: "normalized-v2",
        activities: [{ title: "x", tasks: deep }],
      }),
    );
    expect(result.message).toBe(`❌ Error: ${TOO_DEEP}`);
    expect(rowsOf("activities", `hacienda_id = '${gabi.farm}'`)).toEqual([]);
  });

  it("tells a caller neither whether another account's id exists nor the restore's statements", async () => {
    const taken = await ana.client.rpc("backup_ids_taken", {
      p_table: "animals",
      p_ids: ["00000000-0000-4000-8000-0000000000c1"],
    });
    expect(taken.data).toBeNull();
    expect(taken.error).not.toBeNull();
    const sql = await ana.client.rpc("backup_mapped_record_sql", {
      p_table: "payroll_payments",
      p_upto: 20,
    });
    expect(sql.data).toBeNull();
    expect(sql.error?.message).toBe(
      "Esta función solo la usa la restauración de un respaldo",
    );
  });
});
