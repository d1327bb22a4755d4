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
import { fixedId, seedBackupFarm } from "./backupSeed";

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
import { importBackup, TOO_DEEP } from "../../web/data/backup/importBackup";
import { normalizeBackup } from "../../web/data/backup/normalizeBackup";

const GOLDEN = resolve(__dirname, "backup-fixtures/seeded-farm.json");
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

export const RESTORED_TABLES = [
  "sales",
  "treatments",
  "inventory_movements",
  "births",
  "personnel",
  "payroll_payments",
  "loans",
  "loan_payments",
  "buyers",
  "buyer_pricing",
  "activities",
  "calendar_entries",
  "ceba_lotes",
  "ceba_animals",
  "ceba_weighings",
  "ceba_sales",
  "ceba_sale_animals",
  "active_treatments",
  "treatment_applications",
];
export const NEVER_RESTORED = [
  "supply_shelves",
  "supplies",
  "supply_movements",
  "potrero_maps",
  "potreros",
  "potrero_assignments",
  "potrero_rotation_history",
  "potrero_markers",
  "milk_lactation_periods",
  "milk_weighing_records",
];

type Row = Record<string, unknown>;

// Columns the backup does not carry, or that the database stamps: never compared.
const ALWAYS_SKIPPED = [
  "id",
  "user_id",
  "hacienda_id",
  "created_at",
  "updated_at",
  "created_by_profile_id",
  "deleted_at",
];
const NOT_CARRIED: Record<string, string[]> = {
  treatments: ["animal_id", "animal_code", "diagnostico", "descripcion"],
  inventory_movements: ["birth_id"],
  births: [
    "child_code",
    "child_animal_id",
    "mother_animal_id",
    "father_animal_id",
    "birth_date_confidence",
  ],
  personnel: ["salary_cop", "salary_usd", "salario_bs"],
  payroll_payments: [
    "salary_base_cop",
    "salario_bs",
    "total_neto_bs",
    "tasa_bcv",
  ],
  ceba_lotes: ["target_weight_kg"],
  ceba_animals: ["chip_code", "practical_code", "animal_uuid"],
  active_treatments: ["animal_uuid"],
};
// Calendar entries keep their own times: the backup carries them.
const KEEPS_TIMES = ["calendar_entries"];
// References to rows of the file: compared through the id each row became.
const REFERENCES: Record<string, string[]> = {
  payroll_payments: ["personnel_id"],
  loans: ["personnel_id"],
  loan_payments: ["loan_id", "payroll_id"],
  buyer_pricing: ["buyer_id"],
  ceba_weighings: ["animal_id"],
  ceba_sale_animals: ["sale_id", "animal_id"],
  treatment_applications: ["treatment_id"],
};
// How a restored row is found again: the id tables by a column the seed keeps unique.
const NATURAL_KEY: Record<string, string> = {
  personnel: "nombre",
  payroll_payments: "periodo",
  loans: "descripcion",
  buyers: "name",
  activities: "title",
  ceba_lotes: "name",
  ceba_animals: "tag_number",
  ceba_weighings: "weight",
  ceba_sales: "buyer_name",
  active_treatments: "diagnostico",
  calendar_entries: "title",
};
// The only value changes a restore makes, each by a rule of the format: (table, column, before, after).
const RULE_CHANGES: [string, string, unknown, unknown | "today"][] = [
  ["treatments", "validacion", null, false], // a truth value: null is false
  ["treatments", "fecha_proxima", null, "today"], // an empty date is today
  ["inventory_movements", "observation", null, ""], // a text: null is empty text
  ["personnel", "fecha_ingreso", null, "2024-03-01"], // the entry date falls back to fecha_inicio
  ["personnel", "salario_cop", null, 900000], // falls back to pago_cop_monto
  ["loans", "monto", null, 500], // both vocabularies are written
  ["loans", "saldo_pendiente", null, 450],
  ["ceba_animals", "birth_id", fixedId(1, 2), null], // a link to a row outside the file is cleared
];

function comparable(
  table: string,
  row: Row,
  idMap: Map<string, string>,
  today: string,
  before: boolean,
): Row {
  const skipped = [
    ...ALWAYS_SKIPPED.filter(
      (c) =>
        !(
          KEEPS_TIMES.includes(table) &&
          c.endsWith("_at") &&
          c !== "deleted_at"
        ),
    ),
    ...(NOT_CARRIED[table] ?? []),
  ];
  const out: Row = {};
  for (const [column, value] of Object.entries(row)) {
    if (skipped.includes(column)) continue;
    let v = value;
    if (
      before &&
      (REFERENCES[table] ?? []).includes(column) &&
      typeof v === "string"
    )
      v = idMap.get(v) ?? v;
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
  };
  const parts = tables.map((table) => {
    const where = (through[table] ?? "hacienda_id = '%s'").replace("%s", farm);
    return `'${table}', (select coalesce(jsonb_agg(to_jsonb(t) order by to_jsonb(t)::text), '[]') from public.${table} t where ${where})`;
  });
  return JSON.parse(
    psql(cloud, `select jsonb_build_object(${parts.join(", ")})`),
  );
}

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

  it("writes the seeded farm's document byte for byte", () => {
    if (process.env.UPDATE_BACKUP_GOLDEN || !existsSync(GOLDEN))
      writeFileSync(GOLDEN, fileA);
    expect(fileA).toBe(readFileSync(GOLDEN, "utf8"));
  });

  it("writes 25 empty lists for a farm without data", async () => {
    const doc = JSON.parse(await exportAs(beto, farmB));
    expect(Object.keys(doc).slice(0, 4)).toEqual([
      "version",
      "export_date",
      "source",
      "schema",
    ]);
    expect(Object.entries(doc).slice(4)).toEqual(
      Object.keys(doc)
        .slice(4)
        .map((key) => [key, []]),
    );
    expect(Object.keys(doc)).toHaveLength(29);
  });

  it("restores the file into another account: every restored table row for row, ids mapped", async () => {
    const before = farmTables(cloud, farmA, [
      ...RESTORED_TABLES,
      ...NEVER_RESTORED,
    ]);
    useFarm(beto, farmB);
    const result = await importBackup(fileA);
    expect(result.message).toBe(
      "✅ Importación completada (transaccional): 21 registros migrados",
    );

    const a = farmTables(cloud, farmA, RESTORED_TABLES);
    const b = farmTables(cloud, farmB, [...RESTORED_TABLES, ...NEVER_RESTORED]);
    const today = psql(cloud, "select current_date::text");
    for (const table of NEVER_RESTORED)
      expect([table, b[table]]).toEqual([table, []]);
    expect(
      farmTables(cloud, farmA, [...RESTORED_TABLES, ...NEVER_RESTORED]),
    ).toEqual(before);

    // The reply counts the rows each group wrote.
    const rowsOf = (table: string) => b[table].length;
    expect(result.stats).toEqual({
      sales: rowsOf("sales"),
      treatments: rowsOf("treatments"),
      movements: rowsOf("inventory_movements"),
      births: rowsOf("births"),
      personnel: rowsOf("personnel"),
      payroll: rowsOf("payroll_payments"),
      buyers: rowsOf("buyers"),
      activities: rowsOf("activities"),
      calendar_entries: rowsOf("calendar_entries"),
      ceba_lotes: rowsOf("ceba_lotes"),
      ceba_animals: rowsOf("ceba_animals"),
      ceba_weighings: rowsOf("ceba_weighings"),
      ceba_sales: rowsOf("ceba_sales"),
      active_treatments: rowsOf("active_treatments"),
    });

    // A's ids are A's: B's rows got fresh ones, and B's references follow them.
    const idMap = new Map<string, string>();
    for (const [table, key] of Object.entries(NATURAL_KEY)) {
      for (const row of a[table] as Row[]) {
        const twin = (b[table] as Row[]).find(
          (other) => other[key] === row[key],
        );
        expect(twin, `${table} ${String(row[key])}`).toBeDefined();
        expect(twin!.id).not.toBe(row.id);
        idMap.set(String(row.id), String(twin!.id));
      }
    }
    for (const table of RESTORED_TABLES) {
      const expected = (a[table] as Row[]).map((row) =>
        comparable(table, row, idMap, today, true),
      );
      const actual = (b[table] as Row[]).map((row) =>
        comparable(table, row, idMap, today, false),
      );
      expect(sortRows(actual), table).toEqual(sortRows(expected));
    }

    // Exported again, B's document holds the fifteen groups as long as A's and none of the ten.
    const docA = JSON.parse(fileA);
    const docB = JSON.parse(await exportAs(beto, farmB));
    for (const key of Object.keys(docA).slice(4)) {
      const restored = ![
        "supply_shelves",
        "supplies",
        "supply_movements",
        "potrero_maps",
        "potreros",
        "potrero_assignments",
        "potrero_rotation_history",
        "potrero_markers",
        "milk_lactation_periods",
        "milk_weighing_records",
      ].includes(key);
      expect([key, docB[key].length]).toEqual([
        key,
        restored ? docA[key].length : 0,
      ]);
    }
    const byName = (buyers: Row[]) =>
      [...buyers].sort((x, y) => String(x.name).localeCompare(String(y.name)));
    expect(byName(docB.buyers)).toEqual(byName(docA.buyers));
    expect(docB.treatments.map((t: Row) => t.medicamento).sort()).toEqual(
      docA.treatments.map((t: Row) => t.medicamento).sort(),
    );
  }, 120_000);

  it("keeps ids from reaching another account: fresh ids, links to the other's rows cleared", async () => {
    const before = farmTables(cloud, farmA, RESTORED_TABLES);
    const doc = JSON.parse(fileA);
    const edited = {
      payroll: [{ ...doc.payroll[0], periodo: "ajeno" }],
      ceba_animals: [
        {
          ...doc.ceba_animals[1],
          tag_number: "AJENO-1",
          birth_id: fixedId(1, 2),
        },
      ],
      ceba_weighings: [
        { ...doc.ceba_weighings[0], notes: "de un animal ajeno" },
      ],
      loans: [{ ...doc.loans[0], descripcion: "ajeno" }],
    };
    useFarm(beto, farmB);
    const reply = await must<Record<string, unknown>>(
      beto.client.rpc("import_backup_bundle", {
        backup_payload: normalizeBackup(edited),
        overwrite_existing: true,
      }),
    );
    expect(reply).toMatchObject({
      payroll: 1,
      ceba_animals: 1,
      ceba_weighings: 0,
      hacienda_id: farmB,
    });
    expect(farmTables(cloud, farmA, RESTORED_TABLES)).toEqual(before);
    const b = farmTables(cloud, farmB, RESTORED_TABLES);
    const payroll = (b.payroll_payments as Row[]).find(
      (row) => row.periodo === "ajeno",
    )!;
    const animal = (b.ceba_animals as Row[]).find(
      (row) => row.tag_number === "AJENO-1",
    )!;
    const loan = (b.loans as Row[]).find((row) => row.descripcion === "ajeno")!;
    const loanPayment = (b.loan_payments as Row[]).find(
      (row) => row.loan_id === loan.id,
    )!;
    expect([
      payroll.personnel_id,
      animal.birth_id,
      loanPayment.payroll_id,
    ]).toEqual(["", null, payroll.id]);
    expect([payroll.id, animal.id, loan.id]).not.toContain(doc.payroll[0].id);
    expect(animal.id).not.toBe(doc.ceba_animals[1].id);
    expect(
      (b.ceba_weighings as Row[]).some(
        (row) => row.notes === "de un animal ajeno",
      ),
    ).toBe(false);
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
      /^❌ Error transaccional: No se pudo importar el respaldo \(active_treatments, registro 1, aplicación 2\): .*mañana/,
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
        /^No se pudo importar el respaldo \(sales\): .*"abc"/,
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

  it("imports the same file twice: rows with ids skipped, the rest doubled, as the counts say", async () => {
    useFarm(ana, farmA);
    const result = await importBackup(fileA);
    expect(result.stats).toEqual({
      sales: 2,
      treatments: 2,
      movements: 2,
      births: 1,
      personnel: 0,
      payroll: 0,
      buyers: 0,
      activities: 0,
      calendar_entries: 0,
      ceba_lotes: 0,
      ceba_animals: 0,
      ceba_weighings: 0,
      ceba_sales: 0,
      active_treatments: 0,
    });
    const a = farmTables(cloud, farmA, [
      "sales",
      "personnel",
      "loans",
      "buyer_pricing",
      "calendar_entries",
    ]);
    expect(
      Object.fromEntries(
        Object.entries(a).map(([t, rows]) => [t, rows.length]),
      ),
    ).toEqual({
      sales: 4,
      personnel: 2,
      loans: 1,
      buyer_pricing: 2,
      calendar_entries: 1,
    });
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
    const result = await importBackup("{}");
    expect(result.message).toBe(
      "❌ Falta la función SQL transaccional. Ejecuta `supabase_import_transactional.sql` y vuelve a intentar.",
    );
  }, 120_000);
});
