// The signed-in page in the real window against the local cloud: the spreadsheet export from the
// data panel through the host (its token and spreadsheet services faked on 127.0.0.1), and one
// question to the assistant through the gateway (its model service faked on 127.0.0.1).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, waitUntil } from "./host.mjs";
import { startLocalCloud, newAccount, must } from "./local-cloud.mjs";
import { startSheetsFakes } from "./sheets-fakes.mjs";
import { pageHelpers, signInOnFarm } from "./signed-in-page.mjs";

const ANSWER =
  "🔍 **Diagnóstico**\nRevise la temperatura y la ubre de la vaca.";

let model;
const questions = [];
let cloud;
let sheets;
let host;
let page;
let dataDir;
let farmer;
let seeded;

/** A chat-completions service that answers every question the same way. */
function startFakeModel() {
  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      questions.push(JSON.parse(body));
      res.writeHead(200, { "Content-Type": "application/json" });
      res.end(
        JSON.stringify({
          choices: [{ message: { role: "assistant", content: ANSWER } }],
        }),
      );
    });
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve(server)),
  );
}

/**
 * One row in each list the export sends, and the two the host used to reject: a treatment
 * saved without a lot and a loan with a repayment (which carries no id of its own on the page).
 */
async function seedFarm({ client, userId }) {
  const farm = await must(
    client.rpc("create_hacienda_with_check", { p_nombre: "Hato Escritorio" }),
  );
  const own = { user_id: userId, hacienda_id: farm };
  const put = (table, row) =>
    must(
      client
        .from(table)
        .insert({ ...own, ...row })
        .select("id")
        .single(),
    );
  const sale = await put("sales", {
    id: "ven-1",
    fecha_inicio: "2026-02-01",
    fecha_cierre: "2026-02-07",
    litros: 820,
    tipo: "Vaca",
    precio_cop: 1450,
    precio_usd: 0.36,
  });
  const person = await put("personnel", {
    id: "per-1",
    nombre: "José Pérez",
    documento: "V-123",
    cargo: "Ordeñador",
    fecha_inicio: "2025-05-01",
    activo: true,
    pago_cop_monto: 1200000,
  });
  const treatment = await put("treatments", {
    fecha_aplicacion: "2026-01-10",
    tipo: "Vacuna",
    medicamento: "Aftosa",
  });
  const movement = await put("inventory_movements", {
    date: "2026-01-05",
    quantity: 3,
    lote: "Mautas",
    owner: "Terval",
    action: "Entrada",
  });
  const payment = await put("payroll_payments", {
    id: "nom-1",
    personnel_id: "per-1",
    periodo: "2026-02-Q1",
    fecha_pago: "2026-02-15",
    salario_base_cop: 600000,
    total_neto_cop: 600000,
  });
  const loan = await put("loans", {
    id: "pre-1",
    personnel_id: "per-1",
    fecha: "2026-01-15",
    monto_original: 500,
    monto_pendiente: 450,
    descripcion: "Adelanto de cosecha",
  });
  const repayment = await must(
    client
      .from("loan_payments")
      .insert({ loan_id: "pre-1", fecha: "2026-02-15", monto: 50 })
      .select("id")
      .single(),
  );
  // Births are written by the database's own functions; the seed puts one in directly.
  cloud.psql(
    `insert into public.births (id, user_id, hacienda_id, date, sex, mother_id, animal_type, condition)
     values ('00000000-0000-4000-8000-000000000002', '${userId}', '${farm}', '2026-01-20', 'macho', 'VACA-1', 'vacuno', 'Sano')`,
  );
  return {
    farm,
    ids: {
      sales: [sale.id],
      personnel: [person.id],
      treatments: [treatment.id],
      inventory: [movement.id],
      births: ["00000000-0000-4000-8000-000000000002"],
      payroll: [payment.id],
      loans: [loan.id],
    },
    repaymentId: repayment.id,
  };
}

before(async () => {
  model = await startFakeModel();
  cloud = await startLocalCloud([
    "--model-service-url",
    `http://127.0.0.1:${model.address().port}/v1/chat/completions`,
  ]);
  farmer = await newAccount(cloud, "escritorio");
  seeded = await seedFarm(farmer);
  sheets = await startSheetsFakes();
  dataDir = mkdtempSync(join(tmpdir(), "corralix-data-"));
  const keyRoot = mkdtempSync(join(tmpdir(), "corralix-key-"));
  host = await launch({
    CORRALIX_TEST_DATA_DIR: dataDir,
    ...sheets.windowEnv(keyRoot),
  });
  await host.pageReady();
  page = pageHelpers(host);
  // The farm the seed made is the one on screen.
  await signInOnFarm(host, page, farmer, seeded.farm);
});

after(async () => {
  await host?.stop();
  await sheets?.stop();
  await cloud?.stop();
  await new Promise((resolve) => (model ? model.close(resolve) : resolve()));
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

const FILES = {
  sales: ["ventas_leche.json", "ventas"],
  personnel: ["personal.json", "personal"],
  treatments: ["plan_sanitario.json", "tratamientos"],
  inventory: ["inventario_movimientos.json", "movements"],
  births: ["inventario_nacimientos.json", "births"],
  payroll: ["nomina_pagos.json", "payments"],
  loans: ["nomina_prestamos.json", "loans"],
};

const dataList = (key) => {
  const [file, root] = FILES[key];
  return JSON.parse(readFileSync(join(dataDir, file), "utf8"))[root];
};

test('"Respaldo Completo" copies the farm into the data files and seven tabs of the spreadsheet', async () => {
  await page.click("Ajustes");
  await page.click("Datos", '[aria-label="Secciones de configuración"]');
  // The stored settings fill the form once they are read; the save button waits for them.
  await page.waitForButton("Guardar Configuración");
  await page.clickElement(
    '[data-testid="sheets-section"] input[type="checkbox"]',
  );
  await page.fill(
    "#sheets-spreadsheet-id",
    `https://docs.google.com/spreadsheets/d/${sheets.spreadsheetId}/edit#gid=0`,
  );
  await page.click("Guardar Configuración");
  await page.waitForText("✅ Configuración de Google Sheets guardada.");
  await page.click("Respaldo Completo");
  // The run ends in a success or an error line; the progress lines come before either.
  const outcome = await waitUntil(
    () =>
      host
        .eval(
          `const s = document.querySelector('[data-testid="sheets-run-status"]');
           return s && /^(✅|❌)/.test(s.textContent) ? s.textContent : null;`,
        )
        .catch(() => null),
    "the spreadsheet run ended",
  );
  assert.equal(outcome, "✅ Sincronización completada exitosamente");

  // The data files hold what the gateway holds, list by list.
  for (const key of Object.keys(FILES))
    assert.deepEqual(
      dataList(key).map((r) => r.id),
      seeded.ids[key],
      key,
    );
  const [treatment] = dataList("treatments");
  assert.equal(treatment.lote, "");
  const [loan] = dataList("loans");
  assert.deepEqual(
    loan.pagos.map((p) => [p.id, p.monto]),
    [[seeded.repaymentId, 50]],
  );
  assert.equal(dataList("sales")[0].fecha_inicio, "01/02/2026");

  const report = await sheets.report();
  assert.deepEqual(report.tabs.sort(), [
    "Finanzas",
    "Inventario",
    "Nacimientos",
    "Nómina",
    "Personal",
    "Plan Sanitario",
    "Préstamos",
  ]);
  assert.equal(report.tokens_issued, 1);
  const written = (title) =>
    report.requests
      .filter((r) => r.method === "PUT" && r.target.includes(`'${title}'!A1`))
      .map((r) => JSON.parse(r.body).values)
      .at(-1);
  assert.deepEqual(written("Préstamos")[1].slice(0, 2), [
    "José Pérez",
    "15/01/2026",
  ]);
  assert.equal(written("Plan Sanitario")[1][2], "");
  assert.ok(
    report.requests.every((r) =>
      r.target.startsWith(`/v4/spreadsheets/${sheets.spreadsheetId}`),
    ),
    "every request names the bare id",
  );
});

test("a question to the assistant is answered in the window through the gateway", async () => {
  await host.eval(
    "document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })); return true",
  );
  await page.waitForSelector('[data-testid="data-panel"]', { gone: true });
  await page.click("Asistente Veterinario IA");
  await page.fill(
    'input[placeholder="Escribe tu consulta veterinaria..."]',
    "¿Qué hago si una vaca tiene fiebre?",
  );
  await page.click("Enviar");
  // An answer, or the error banner a refused or failed call shows instead.
  const shown = await waitUntil(
    () =>
      host
        .eval(
          `const answer = document.querySelector('[data-testid="vet-chat-answer"]');
           const error = document.querySelector('[role="dialog"] [role="alert"]');
           return answer || error
             ? { error: error?.textContent ?? null, section: answer?.querySelector('[data-section]')?.dataset.section, text: answer?.textContent }
             : null;`,
        )
        .catch(() => null),
    "the assistant answered",
  );
  assert.equal(shown.error, null);
  assert.equal(shown.section, "Diagnóstico");
  assert.match(shown.text, /Revise la temperatura y la ubre de la vaca\./);
  assert.equal(questions.length, 1);
  assert.deepEqual(questions[0].messages.at(-1), {
    role: "user",
    content: "¿Qué hago si una vaca tiene fiebre?",
  });
});
