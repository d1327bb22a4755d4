// @vitest-environment jsdom
// The backup download and restore against a real local cloud: the document of a seeded farm,
// a full round trip into another account, the isolation of ids, all-or-nothing writes and
// reads past the row cap.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import { seedBackupFarm } from "./backupSeed";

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
import {
  exportNormalizedBackup,
  unreadTablesMessage,
} from "../../web/data/backup/exportBackup";
import {
  importBackup,
  NOT_A_BACKUP,
  NOT_JSON,
  TOO_DEEP,
  unknownSchema,
} from "../../web/data/backup/importBackup";
import { normalizeBackup } from "../../web/data/backup/normalizeBackup";

const GOLDEN = resolve(__dirname, "backup-fixtures/seeded-farm.json");
// The seeded farm's document as the export wrote it before the document held the whole farm.
const TODAY_FORMAT = resolve(__dirname, "backup-fixtures/today-format.json");
const EXPORT_AT = new Date("2026-03-05T12:00:00.000Z");

const clouds: FarmCloud[] = [];
afterAll(async () => Promise.all(clouds.map((c) => c.stop())));

async function cloudWith(args: string[] = []): Promise<FarmCloud> {
  const cloud = (await startFarmCloud(args))!;
  clouds.push(cloud);
  return cloud;
}

async function newFarm(user: FarmUser, name: string): Promise<string> {
  return must<string>(
    user.client.rpc("create_hacienda_with_check", { p_nombre: name }),
  );
}

function useFarm(user: FarmUser, farm: string) {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  setHaciendasLoadState("populated");
}

async function exportAs(user: FarmUser, farm: string): Promise<string> {
  useFarm(user, farm);
  const result = await exportNormalizedBackup(() => EXPORT_AT);
  if (!result.success) throw new Error(result.error);
  return result.data!;
}

const psql = (cloud: FarmCloud, sql: string) =>
  execFileSync(
    "psql",
    ["-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", cloud.db!, "-c", sql],
    {
      encoding: "utf8",
    },
  ).trim();

/** Births go in as the database's own functions would write them: directly. */
const putBirths =
  (cloud: FarmCloud) => async (rows: Record<string, unknown>[]) => {
    const json = JSON.stringify(rows).replaceAll("'", "''");
    const columns = Object.keys(rows[0]).join(", ");
    psql(
      cloud,
      `insert into public.births (${columns}) select ${columns} from jsonb_populate_recordset(null::public.births, '${json}')`,
    );
  };

/** Every table a backup restores, children of embedded lists included. */
export const RESTORED_TABLES = [
  "lotes",
  "animals",
  "animal_breed_composition",
  "animal_events",
  "births",
  "inventory_movements",
  "sales",
  "treatments",
  "personnel",
  "payroll_payments",
  "loans",
  "loan_payments",
  "supply_shelves",
  "supplies",
  "supply_movements",
  "potrero_maps",
  "potreros",
  "potrero_assignments",
  "potrero_rotation_history",
  "potrero_markers",
  "buyers",
  "buyer_pricing",
  "activities",
  "calendar_entries",
  "ceba_lotes",
  "ceba_animals",
  "ceba_weighings",
  "ceba_sales",
  "ceba_sale_animals",
  "milk_lactation_periods",
  "milk_weighing_records",
  "active_treatments",
  "treatment_applications",
  "weaning_events",
  "document_shelves",
  "documents",
  "expenses",
  "animal_identifiers",
  "ceba_categories",
  "report_presets",
  "module_feature_flags",
];

type Row = Record<string, unknown>;

// Stamps the database sets on every write, and the price rules' counter ids: never compared.
const STAMPS = ["created_at", "updated_at", "created_by_profile_id"];
const COUNTER_IDS = ["buyer_pricing"];
// The only value changes a restore makes, each by a rule of the format: (table, column, before,
// after). None: the document carries every stored value, so a restore writes back what was read.
const RULE_CHANGES: [string, string, unknown, unknown | "today"][] = [];

function comparable(
  table: string,
  row: Row,
  today: string,
  before: boolean,
): Row {
  const out: Row = {};
  for (const [column, value] of Object.entries(row)) {
    if (STAMPS.includes(column)) continue;
    if (column === "id" && COUNTER_IDS.includes(table)) continue;
    let v = value;
    if (before) {
      for (const [t, c, from, to] of RULE_CHANGES) {
        if (t === table && c === column && v === from)
          v = to === "today" ? today : to;
      }
    }
    out[column] = v;
  }
  return out;
}

const sortRows = (rows: Row[]) => rows.map((row) => JSON.stringify(row)).sort();

/** Every row of the farm's tables, as the database holds them, in one read. */
function farmTables(
  cloud: FarmCloud,
  farm: string,
  tables: string[],
): Record<string, Row[]> {
  const through: Record<string, string> = {
    loan_payments:
      "loan_id in (select id from public.loans where hacienda_id = '%s')",
    buyer_pricing:
      "buyer_id in (select id from public.buyers where hacienda_id = '%s')",
    treatment_applications:
      "treatment_id in (select id from public.active_treatments where hacienda_id = '%s')",
    animal_identifiers:
      "animal_id in (select id from public.animals where hacienda_id = '%s')",
  };
  const parts = tables.map((table) => {
    const where = (through[table] ?? "hacienda_id = '%s'").replace("%s", farm);
    return `'${table}', (select coalesce(jsonb_agg(to_jsonb(t) order by to_jsonb(t)::text), '[]') from public.${table} t where ${where})`;
  });
  return JSON.parse(
    psql(cloud, `select jsonb_build_object(${parts.join(", ")})`),
  );
}

const countsOf = (tables: Record<string, Row[]>) =>
  Object.fromEntries(
    Object.entries(tables).map(([t, rows]) => [t, rows.length]),
  );

/** Deletes every row of the farm's restored tables, as a farmer starting over would. */
function wipeFarm(cloud: FarmCloud, farm: string) {
  const deletes = [...RESTORED_TABLES]
    .reverse()
    .filter(
      (t) =>
        ![
          "loan_payments",
          "buyer_pricing",
          "treatment_applications",
          "animal_identifiers",
        ].includes(t),
    )
    .map((t) => `delete from public.${t} where hacienda_id = '${farm}';`);
  psql(cloud, deletes.join(" "));
}

const addedOf = (result: { lists?: Record<string, { added: number }> }) =>
  Object.fromEntries(
    Object.entries(result.lists ?? {}).map(([name, list]) => [
      name,
      list.added,
    ]),
  );

describe.skipIf(!cloudBinary())("backup against the local cloud", () => {
  let cloud: FarmCloud;
  let ana: FarmUser;
  let beto: FarmUser;
  let farmA: string;
  let farmB: string;
  let fileA: string;

  beforeAll(async () => {
    cloud = await cloudWith();
    ana = await newFarmUser(cloud, "ana");
    beto = await newFarmUser(cloud, "beto");
    farmA = await newFarm(ana, "La Esperanza");
    farmB = await newFarm(beto, "Nueva");
    await seedBackupFarm(ana.client, ana.userId, farmA, putBirths(cloud));
    fileA = await exportAs(ana, farmA);
  }, 120_000);

  it("writes the seeded farm's document byte for byte, save the database's own stamps", () => {
    // Times the database stamps on insert, and the ids of rows it makes itself, change per run.
    const stable = fileA
      .replace(/"(created_at|updated_at)": "[^"]*"/g, '"$1": "(stamp)"')
      .replace(/("weaning_events": \[\s*\{\s*"id": )"[^"]*"/, '$1"(made)"');
    if (process.env.UPDATE_BACKUP_GOLDEN || !existsSync(GOLDEN))
      writeFileSync(GOLDEN, stable);
    expect(stable).toBe(readFileSync(GOLDEN, "utf8"));
  });

  it("keeps every member of today's document in its place and form, new members after them", () => {
    const today = JSON.parse(readFileSync(TODAY_FORMAT, "utf8"));
    const now = JSON.parse(fileA);
    expect(Object.keys(now).slice(0, Object.keys(today).length)).toEqual(
      Object.keys(today),
    );
    for (const [key, value] of Object.entries(today)) {
      if (!Array.isArray(value)) continue;
      (value as Row[]).forEach((member, i) => {
        const newer = (now[key] as Row[])[i];
        const own = Object.fromEntries(
          Object.keys(newer)
            .slice(0, Object.keys(member).length)
            .map((k) => [k, newer[k]]),
        );
        expect([key, Object.keys(own)]).toEqual([key, Object.keys(member)]);
      });
    }
    expect(now.sales.map((s: Row) => s.id)).toEqual(["1-ven-1", "1-ven-2"]);
  });

  it("writes every list empty for a farm without data", async () => {
    const doc = JSON.parse(await exportAs(beto, farmB));
    expect(Object.keys(doc).slice(0, 4)).toEqual([
      "version",
      "export_date",
      "source",
      "schema",
    ]);
    expect(doc.values).toBe("as-stored");
    const lists = Object.keys(doc).filter((key) => key !== "values");
    expect(lists.slice(4).map((key) => [key, doc[key]])).toEqual(
      lists.slice(4).map((key) => [key, []]),
    );
    expect(Object.keys(doc)).toHaveLength(49);
  });

  it("export, wipe, import: every table row for row, ids included; the same file again adds nothing", async () => {
    const before = farmTables(cloud, farmA, RESTORED_TABLES);
    for (const table of RESTORED_TABLES)
      expect([table, before[table].length]).not.toEqual([table, 0]);
    wipeFarm(cloud, farmA);
    useFarm(ana, farmA);
    const result = await importBackup(fileA);
    expect(result.success, result.message).toBe(true);
    const after = farmTables(cloud, farmA, RESTORED_TABLES);
    const today = psql(cloud, "select current_date::text");
    for (const table of RESTORED_TABLES) {
      const expected = sortRows(
        before[table].map((row) => comparable(table, row, today, true)),
      );
      const actual = sortRows(
        after[table].map((row) => comparable(table, row, today, false)),
      );
      expect(actual, table).toEqual(expected);
    }
    expect(
      Object.values(result.lists!).every(
        (list) => list.refused === 0 && list.skipped === 0,
      ),
    ).toBe(true);
    expect(result.lists!.animals).toMatchObject({ added: 2 });

    const again = await importBackup(fileA);
    expect(again.message).toMatch(
      /^✅ Importación completada: 0 registros agregados, \d+ ya estaban$/,
    );
    expect(Object.values(addedOf(again)).every((n) => n === 0)).toBe(true);
    expect(countsOf(farmTables(cloud, farmA, RESTORED_TABLES))).toEqual(
      countsOf(after),
    );
  }, 120_000);

  it("restores into another account with fresh ids where the file's are taken; twice adds nothing; the owner's rows untouched", async () => {
    const ownerBefore = farmTables(cloud, farmA, RESTORED_TABLES);
    useFarm(beto, farmB);
    const first = await importBackup(fileA);
    expect(first.success, first.message).toBe(true);
    const b = farmTables(cloud, farmB, RESTORED_TABLES);
    expect(countsOf(b), JSON.stringify(first.lists)).toEqual(
      countsOf(ownerBefore),
    );
    const idsA = new Set(
      RESTORED_TABLES.flatMap((t) =>
        ownerBefore[t].map((row) => String(row.id)),
      ),
    );
    // A marker is keyed by its owner and farm with its id: another account's marker may keep
    // the file's id without touching the owner's.
    const keyedByOwner = ["potrero_markers"];
    for (const table of RESTORED_TABLES.filter(
      (t) => !COUNTER_IDS.includes(t) && !keyedByOwner.includes(t),
    ))
      for (const row of b[table])
        expect(idsA.has(String(row.id)), `${table} ${String(row.id)}`).toBe(
          false,
        );
    // References follow the ids each row became.
    const calf = b.animals.find((row) => row.code === "BECE-2")!;
    const mother = b.animals.find((row) => row.code === "VACA-1")!;
    expect(calf.mother_animal_id).toBe(mother.id);
    expect(first.lists!.animals.foreign_ids).toBe(2);

    const second = await importBackup(fileA);
    expect(Object.values(addedOf(second)).every((n) => n === 0)).toBe(true);
    expect(countsOf(farmTables(cloud, farmB, RESTORED_TABLES))).toEqual(
      countsOf(b),
    );
    expect(farmTables(cloud, farmA, RESTORED_TABLES)).toEqual(ownerBefore);
  }, 120_000);

  it("imports today's format and an older local-store file, each only once", async () => {
    const carla = await newFarmUser(cloud, "carla");
    const farm = await newFarm(carla, "Vieja");
    useFarm(carla, farm);
    const todays = await importBackup(readFileSync(TODAY_FORMAT, "utf8"));
    expect(todays.success, todays.message).toBe(true);
    expect(addedOf(todays)).toMatchObject({
      sales: 2,
      treatments: 2,
      personnel: 2,
      buyers: 2,
      ceba_animals: 2,
    });
    const local = JSON.stringify({
      ventas: {
        ventas: [
          {
            fecha_inicio: "5/3/2024",
            fecha_cierre: "12/3/2024",
            litros: 100,
            precio_cop: 1500,
          },
        ],
      },
      nacimientos: [{ date: "2024-03-01", sex: "Macho", mother_id: "V-7" }],
      personal: [{ id: "p-local-1", nombre: "Luis", salario_cop: 800000 }],
      compradores: {
        "Quesera Local": {
          vaca: [{ tipo: "General", precio: 1400 }],
          bufala: [],
        },
      },
    });
    const first = await importBackup(local);
    expect(first.success, first.message).toBe(true);
    expect(addedOf(first), JSON.stringify(first.lists)).toMatchObject({
      sales: 1,
      births: 1,
      personnel: 1,
      buyers: 1,
      "buyers.pricing": 1,
    });
    const rows = countsOf(farmTables(cloud, farm, RESTORED_TABLES));
    for (const file of [readFileSync(TODAY_FORMAT, "utf8"), local]) {
      const again = await importBackup(file);
      expect(
        Object.values(addedOf(again)).every((n) => n === 0),
        again.message,
      ).toBe(true);
    }
    expect(countsOf(farmTables(cloud, farm, RESTORED_TABLES))).toEqual(rows);
  }, 120_000);

  it("refuses a file that is no backup of this system, with a Spanish message and nothing written", async () => {
    const before = farmTables(cloud, farmB, RESTORED_TABLES);
    useFarm(beto, farmB);
    for (const [text, message] of [
      ['{"hola":1}', `❌ Error: ${NOT_A_BACKUP}`],
      ["[1,2]", `❌ Error: ${NOT_A_BACKUP}`],
      [
        '{"schema":"otro-v9","sales":[]}',
        `❌ Error: ${unknownSchema("otro-v9")}`,
      ],
      [
        '{"schema":"normalized-v2","sales":[{"litros":',
        `❌ Error: ${NOT_JSON}`,
      ],
    ])
      expect((await importBackup(text)).message, text).toBe(message);
    for (const payload of [{ hola: 1 }, { schema: "otro-v9", sales: [] }]) {
      const { error } = await beto.client.rpc("import_backup_bundle", {
        backup_payload: payload,
        overwrite_existing: false,
      });
      expect(error?.message ?? "").toMatch(
        /^El archivo (no es un respaldo de Corralix|es de un formato)/,
      );
    }
    expect(farmTables(cloud, farmB, RESTORED_TABLES)).toEqual(before);
  });

  it("counts rows the database now refuses, with the reason, and writes the rest", async () => {
    const dora = await newFarmUser(cloud, "dora");
    const farm = await newFarm(dora, "Reglas");
    useFarm(dora, farm);
    const result = await importBackup(
      JSON.stringify({
        schema: "normalized-v2",
        sales: [
          {
            fecha_inicio: "2026-01-01",
            fecha_cierre: "2026-01-07",
            litros: 10,
            precio_cop: -5,
          },
          {
            fecha_inicio: "2026-01-08",
            fecha_cierre: "2026-01-14",
            litros: 20,
            precio_cop: 5,
          },
        ],
      }),
    );
    expect(result.success, result.message).toBe(true);
    expect(result.lists!.sales).toMatchObject({ added: 1, refused: 1 });
    expect(result.lists!.sales.reasons![0]).toMatch(/^registro 1: /);
    expect(
      farmTables(cloud, farm, ["sales"]).sales.map((row) => row.litros),
    ).toEqual([20]);
  });

  it("pairs the file's copies of a row with the farm's copies, and rewrites the farm's rows only on request", async () => {
    const eva = await newFarmUser(cloud, "eva");
    const farm = await newFarm(eva, "Copias");
    useFarm(eva, farm);
    const sale = (litros: number, more: Record<string, unknown> = {}) => ({
      fecha_inicio: "2026-01-01",
      fecha_cierre: "2026-01-07",
      litros,
      precio_cop: 5,
      ...more,
    });
    const sales = () => farmTables(cloud, farm, ["sales"]).sales;
    const litros = () =>
      sales()
        .map((row) => Number(row.litros))
        .sort((a, b) => a - b);
    const importSales = (rows: unknown[], overwrite: boolean) =>
      importBackup(
        JSON.stringify({ schema: "normalized-v2", sales: rows }),
        overwrite,
      );

    // Without ids, the k-th copy of a row in the file is the farm's k-th copy.
    const byContent: [unknown[], boolean, object, number[]][] = [
      [
        [sale(10), sale(10), sale(20)],
        false,
        { added: 3, skipped: 0 },
        [10, 10, 20],
      ],
      [
        [sale(10), sale(20), sale(10), sale(10)],
        false,
        { added: 1, skipped: 3 },
        [10, 10, 10, 20],
      ],
      [[sale(10), sale(20)], true, { added: 0, replaced: 2 }, [10, 10, 10, 20]],
    ];
    for (const [rows, overwrite, outcome, after] of byContent) {
      const result = await importSales(rows, overwrite);
      expect(result.lists!.sales, JSON.stringify(rows)).toMatchObject(outcome);
      expect(litros()).toEqual(after);
    }

    // By id: each row changed, the first to a value the database refuses.
    const held = sales();
    const changed = held.map((row, i) =>
      sale(Number(row.litros) + 1, {
        id: row.id,
        ...(i === 0 ? { precio_cop: -5 } : {}),
      }),
    );
    const kept = await importSales(changed, false);
    expect(kept.lists!.sales).toMatchObject({ skipped: 4, replaced: 0 });
    expect(sales()).toEqual(held);
    const rewritten = await importSales(changed, true);
    expect(rewritten.lists!.sales).toMatchObject({
      added: 0,
      replaced: 3,
      refused: 1,
    });
    expect(rewritten.lists!.sales.reasons![0]).toMatch(/^registro 1: /);
    expect(litros()).toEqual(
      held
        .map((row, i) => Number(row.litros) + (i === 0 ? 0 : 1))
        .sort((a, b) => a - b),
    );
  });

  it("links a restored feed entry to the row it tells of, in whichever module's table that row is", async () => {
    const owner = await newFarmUser(cloud, "feed");
    const farm = await newFarm(owner, "Feed");
    useFarm(owner, farm);
    const [cow] = await must<{ id: string }[]>(
      owner.client
        .from("animals")
        .insert({
          hacienda_id: farm,
          code: "FEED-1",
          sex: "hembra",
          animal_type: "vacuno",
          birth_date: "2020-01-01",
        })
        .select("id"),
    );
    const [lactation] = await must<{ id: string }[]>(
      owner.client
        .from("milk_lactation_periods")
        .insert({
          hacienda_id: farm,
          animal_id: cow.id,
          calving_date: "2024-01-01",
          species: "vacuno",
          status: "active",
        })
        .select("id"),
    );
    await must(
      owner.client.from("animal_events").insert({
        hacienda_id: farm,
        animal_id: cow.id,
        event_type: "lactation_start",
        occurred_at: "2024-01-01",
        source_module: "milk_weighing",
        source_id: lactation.id,
      }),
    );
    const file = await exportAs(owner, farm);

    const other = await newFarmUser(cloud, "feed-destino");
    const target = await newFarm(other, "Destino");
    useFarm(other, target);
    expect((await importBackup(file)).success).toBe(true);
    expect(
      psql(
        cloud,
        `select e.source_id = l.id::text from public.animal_events e
         join public.milk_lactation_periods l on l.hacienda_id = e.hacienda_id
         where e.hacienda_id = '${target}' and e.event_type = 'lactation_start'`,
      ),
    ).toBe("t");
  });

  it("pairs a row by its numbers' values: a loan balance left as 41552.00 by its repayments is not added again", async () => {
    const owner = await newFarmUser(cloud, "numeros");
    const farm = await newFarm(owner, "Saldos");
    useFarm(owner, farm);
    const [person] = await must<{ id: string }[]>(
      owner.client
        .from("personnel")
        .insert({ hacienda_id: farm, nombre: "Rosa", salario_cop: 1 })
        .select("id"),
    );
    const [loan] = await must<{ id: string }[]>(
      owner.client
        .from("loans")
        .insert({
          hacienda_id: farm,
          personnel_id: person.id,
          fecha: "2023-06-18",
          monto_original: 99999.99,
          monto_pendiente: 99999.99,
          moneda: "COP",
          descripcion: "Adelanto",
        })
        .select("id"),
    );
    for (const monto of [21599.99, 36848])
      await must(
        owner.client.rpc("add_loan_payment", {
          p_id: crypto.randomUUID(),
          p_loan_id: loan.id,
          p_fecha: "2023-06-18",
          p_monto: monto,
          p_payroll_id: null,
        }),
      );
    expect(
      psql(
        cloud,
        `select monto_pendiente from public.loans where id = '${loan.id}'`,
      ),
    ).toBe("41552.00");
    const file = await exportAs(owner, farm);

    // Another account holds the file's ids already after the first import, so the second pairs
    // the rows by their values.
    const other = await newFarmUser(cloud, "numeros-destino");
    const target = await newFarm(other, "Destino");
    useFarm(other, target);
    const first = await importBackup(file);
    expect(first.lists!.loans).toMatchObject({ added: 1 });
    const second = await importBackup(file);
    expect(addedOf(second)).toMatchObject({ loans: 0, "loans.pagos": 0 });
    expect(
      psql(
        cloud,
        `select count(*) from public.loans where hacienda_id = '${target}'`,
      ),
    ).toBe("1");
  });

  it("refuses the calendar import into another account's farm and both functions without a session", async () => {
    const payload = normalizeBackup(JSON.parse(fileA));
    const intoA = await beto.client.rpc(
      "import_backup_calendar_entries_for_user",
      {
        backup_payload: payload,
        p_hacienda_id: farmA,
      },
    );
    expect(intoA.error?.code).toBe("42501");
    const nobody = createClient(cloud.url, cloud.key, {
      auth: { persistSession: false },
    });
    const bundle = await nobody.rpc("import_backup_bundle", {
      backup_payload: payload,
      overwrite_existing: false,
    });
    const calendar = await nobody.rpc(
      "import_backup_calendar_entries_for_user",
      {
        backup_payload: payload,
        p_hacienda_id: farmB,
      },
    );
    expect([bundle.data, calendar.data]).toEqual([null, null]);
    expect([bundle.error, calendar.error]).not.toContain(null);
  });

  it("writes nothing when a value deep in the file is bad", async () => {
    const before = farmTables(cloud, farmB, RESTORED_TABLES);
    const doc = JSON.parse(fileA);
    doc.active_treatments[0].applications[1].fecha = "mañana";
    useFarm(beto, farmB);
    const result = await importBackup(JSON.stringify(doc));
    expect(result.success).toBe(false);
    expect(result.message).toMatch(
      /^❌ Error transaccional: No se pudo importar el respaldo \(active_treatments\.applications, registro 1\.2\): .*mañana.*no se importó nada\.$/,
    );
    expect(farmTables(cloud, farmB, RESTORED_TABLES)).toEqual(before);
  });

  it("refuses bad input with a clear message and writes nothing", async () => {
    const before = farmTables(cloud, farmB, RESTORED_TABLES);
    useFarm(beto, farmB);
    const deep = "[".repeat(200_000) + "]".repeat(200_000);
    expect(
      (await importBackup(`{"sales":[{"tasa_bcv":${deep}}]}`)).message,
    ).toBe(`❌ Error: ${TOO_DEEP}`);
    const refusals: [unknown, RegExp][] = [
      [null, /^El respaldo no es un objeto JSON$/],
      [[{ sales: [] }], /^El respaldo no es un objeto JSON$/],
      [5, /^El respaldo no es un objeto JSON$/],
      [{ sales: "x" }, /El grupo «sales» del respaldo no es una lista/],
      [
        { sales: [{ litros: "abc" }] },
        /^No se pudo importar el respaldo \(sales, registro 1\): .*"abc"/,
      ],
      [
        { personnel: [{ nombre: "Uno", activo: "quizá" }] },
        /^No se pudo importar el respaldo \(personnel, registro 1\)/,
      ],
    ];
    for (const [payload, message] of refusals) {
      const { error } = await beto.client.rpc("import_backup_bundle", {
        backup_payload: payload,
        overwrite_existing: false,
      });
      expect(error?.message ?? "", JSON.stringify(payload)).toMatch(message);
      expect(error?.message ?? "").not.toContain("does not exist");
    }
    expect(farmTables(cloud, farmB, RESTORED_TABLES)).toEqual(before);

    // An id crafted to break out of a statement is only ever a value.
    const crafted = "x'); delete from public.sales; --";
    await must(
      beto.client.rpc("import_backup_bundle", {
        backup_payload: { personnel: [{ id: crafted, nombre: "Comilla" }] },
        overwrite_existing: false,
      }),
    );
    const after = farmTables(cloud, farmB, ["personnel", "sales"]);
    expect(after.personnel.find((row) => row.nombre === "Comilla")?.id).toBe(
      crafted,
    );
    expect(after.sales).toEqual(before.sales);
  });

  it("names the tables it could not read and gives no document", async () => {
    psql(cloud, "revoke select on public.potreros from authenticated");
    try {
      useFarm(ana, farmA);
      expect(await exportNormalizedBackup()).toEqual({
        success: false,
        error: unreadTablesMessage(["potreros"]),
      });
    } finally {
      psql(cloud, "grant select on public.potreros to authenticated");
    }
  });
});

describe.skipIf(!cloudBinary())("backup on other databases", () => {
  it("reads every row past a low row cap", async () => {
    const capped = await cloudWith(["--max-rows", "3"]);
    const user = await newFarmUser(capped, "cap");
    const farm = await newFarm(user, "Capada");
    const own = { user_id: user.userId, hacienda_id: farm };
    await must(
      user.client
        .from("sales")
        .insert(
          Array.from({ length: 7 }, (_, i) => ({ ...own, litros: i + 1 })),
        ),
    );
    await must(
      user.client
        .from("personnel")
        .insert({ ...own, id: "cap-per", nombre: "Uno" }),
    );
    await must(
      user.client.from("loans").insert(
        Array.from({ length: 4 }, (_, i) => ({
          ...own,
          id: `cap-${i}`,
          personnel_id: "cap-per",
          monto_original: 1000,
        })),
      ),
    );
    const doc = JSON.parse(await exportAs(user, farm));
    expect(doc.sales.map((s: Row) => s.litros).sort()).toEqual([
      1, 2, 3, 4, 5, 6, 7,
    ]);
    expect(doc.loans).toHaveLength(4);
  }, 120_000);

  it("says the import function is missing when the database lacks it", async () => {
    const bare = await cloudWith([
      "--extra-migrations",
      resolve(__dirname, "backup-missing-fixtures"),
    ]);
    const user = await newFarmUser(bare, "sin");
    const farm = await newFarm(user, "Sin función");
    useFarm(user, farm);
    const result = await importBackup('{"sales":[]}');
    expect(result.message).toBe(
      "❌ Falta la función SQL transaccional. Ejecuta `supabase_import_transactional.sql` y vuelve a intentar.",
    );
  }, 120_000);
});
