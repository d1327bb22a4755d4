// The page's desktop bridge in the real window: rates from fake rate services on 127.0.0.1
// (one answering garbage, one zero) kept in the host's history, a file saved through the save
// dialog, and a host error passed through; nothing ends as an unhandled rejection.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch } from "./host.mjs";

const ANSWERS = {
  "/v1/dolares/oficial": JSON.stringify({ promedio: 36.5 }),
  "/v1/dolares/paralelo": "<html>mantenimiento</html>",
  "/v1/euros/oficial": JSON.stringify({ promedio: 0, compra: 40, venta: 42 }),
  "/v4/latest/USD": JSON.stringify({ rates: { COP: 4100 } }),
};

let host;
let rates;
let dataDir;

// The bridge's desktop side is a chunk of its own; find it from the entry script and load it
// the way the page does.
const WITH_BRIDGE = (body) => `
  const seen = new Set();
  const queue = [document.querySelector('script[type="module"]').src];
  let found = null;
  while (queue.length && !found) {
    const url = queue.shift();
    if (seen.has(url)) continue;
    seen.add(url);
    if (/desktopBridge-[\\w-]+\\.js$/.test(url)) { found = url; break; }
    const text = await (await fetch(url)).text();
    for (const m of text.matchAll(/[\\w-]+-[\\w-]{8}\\.js/g)) queue.push(new URL(m[0], url).href);
  }
  const bridge = await import(found);
  ${body}
`;

before(async () => {
  rates = createServer((req, res) => {
    const body = ANSWERS[req.url];
    res.statusCode = body ? 200 : 404;
    res.end(body ?? "");
  });
  await new Promise((resolve) => rates.listen(0, "127.0.0.1", resolve));
  const base = `http://127.0.0.1:${rates.address().port}`;
  dataDir = mkdtempSync(join(tmpdir(), "corralix-data-"));
  host = await launch({
    CORRALIX_TEST_RATE_SERVICES: `${base}|${base}`,
    CORRALIX_TEST_DATA_DIR: dataDir,
  });
  await host.pageReady();
  await host.eval(`
    window.__rejections = [];
    window.addEventListener('unhandledrejection', (e) => window.__rejections.push(String(e.reason)));
    return true;
  `);
});
after(async () => {
  await host?.stop();
  await new Promise((resolve) => rates?.close(resolve));
  rmSync(dataDir, { recursive: true, force: true });
});

test("rates come from the host with the unusable ones as 0, and land in its history", async () => {
  const fetched = await host.eval(
    WITH_BRIDGE("return await bridge.fetchRatesFromDesktop();"),
  );
  assert.deepEqual(fetched, { bcv: 36.5, p2p: 0, cop: 4100, euro_bcv: 41 });
  await host.eval(
    WITH_BRIDGE(
      `await bridge.saveRatesToDesktop(${JSON.stringify(fetched)}); return true;`,
    ),
  );
  const history = JSON.parse(
    readFileSync(join(dataDir, "historial_tasas.json"), "utf8"),
  );
  const today = new Date();
  const key = [today.getFullYear(), today.getMonth() + 1, today.getDate()]
    .map((n) => String(n).padStart(2, "0"))
    .join("-");
  assert.deepEqual(history[key], fetched);
});

test("a file goes through the save dialog; a cancelled dialog and a host error fail with their texts", async () => {
  const chosen = join(host.root, "reporte-ventas.pdf");
  await host.answerDialog(chosen);
  const saved = await host.eval(
    WITH_BRIDGE(
      `return await bridge.saveFileDesktop('reporte-ventas.pdf', new Uint8Array([37, 80, 68, 70, 10]));`,
    ),
  );
  assert.equal(saved, `Guardado en: ${chosen}`);
  assert.deepEqual([...readFileSync(chosen)], [37, 80, 68, 70, 10]);

  await host.answerDialog(null);
  const failures = await host.eval(
    WITH_BRIDGE(`
      const out = [];
      try { await bridge.saveFileDesktop('x.csv', new Uint8Array([1])); } catch (e) { out.push(e.message); }
      try { await bridge.invokeCommand('no_such_command', {}); } catch (e) { out.push(e); }
      return out;
    `),
  );
  assert.deepEqual(failures, [
    "El usuario cancelo la operacion",
    "Command no_such_command not found",
  ]);
  assert.deepEqual(await host.eval("return window.__rejections"), []);
});
