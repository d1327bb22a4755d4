// A report exported to PDF in the real window: the page draws the file (in a worker where the
// web view starts one, on its own thread where not) and the host saves it where the save dialog
// says.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { launch, waitUntil } from "./host.mjs";
import { startLocalCloud, newAccount, must } from "./local-cloud.mjs";
import { pageHelpers, signInOnFarm } from "./signed-in-page.mjs";

let cloud;
let host;
let page;
let farmer;
let farm;

before(async () => {
  cloud = await startLocalCloud();
  farmer = await newAccount(cloud, "informe");
  farm = await must(
    farmer.client.rpc("create_hacienda_with_check", {
      p_nombre: "Hato Informe",
    }),
  );
  await must(
    farmer.client.from("inventory_movements").insert(
      [
        ["2026-01-05", 3, "Mautas", "Entrada"],
        ["2026-02-10", 1, "Novillos", "Entrada"],
      ].map(([date, quantity, lote, action]) => ({
        user_id: farmer.userId,
        hacienda_id: farm,
        date,
        quantity,
        lote,
        owner: "Terval",
        action,
      })),
    ),
  );
  host = await launch();
  await host.pageReady();
  page = pageHelpers(host);
  await signInOnFarm(host, page, farmer, farm);
});

after(async () => {
  await host?.stop();
  await cloud?.stop();
});

test("an inventory report exported to PDF is saved where the save dialog says", async () => {
  await page.click("Inventario");
  await page.click("Exportar");
  // The export's own dialog: it is drawn at the end of the page, after any the screen keeps.
  const dialog = '[role="dialog"]:has([data-report-page])';
  await page.waitForSelector(`${dialog} [data-report-page]`);
  const chosen = join(host.root, "inventario.pdf");
  await host.answerDialog(chosen);
  await page.click("Descargar PDF", dialog);
  // The export ends in the saved line or an error line; its progress lines come before either.
  const outcome = await waitUntil(
    () =>
      host
        .eval(
          `const s = document.querySelector('${dialog} [role="status"]');
           const t = s?.textContent ?? '';
           return /guardado exitosamente|^Error/.test(t) ? t : null;`,
        )
        .catch(() => null),
    "the export ended",
  );
  assert.equal(outcome, "Archivo guardado exitosamente");
  assert.ok(existsSync(chosen), "the file is where the dialog said");
  assert.equal(readFileSync(chosen, "latin1").slice(0, 5), "%PDF-");
  // Read back as a PDF reader would: one letter page for two rows, the farm and the rows as text.
  const info = execFileSync("pdfinfo", [chosen], { encoding: "utf8" });
  assert.match(info, /^Pages:\s+1$/m);
  const text = execFileSync("pdftotext", ["-layout", chosen, "-"], {
    encoding: "utf8",
  });
  for (const shown of [
    "INFORME DE INVENTARIO",
    "Hato Informe",
    "Mautas",
    "Novillos",
  ])
    assert.ok(text.includes(shown), `${shown} in the PDF:\n${text}`);
});
