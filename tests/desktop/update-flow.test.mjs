// The page's update flow in the real window: offered at start, put off with "Mas tarde",
// downloaded with progress from a release server on 127.0.0.1 and installed on close.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, waitUntil, within } from "./host.mjs";
import { startReleaseServer } from "./release-server.mjs";
import { SIGN_IN, pageHelpers } from "./signed-in-page.mjs";

const VERSION = "2.8.0";
let host;
let release;
let dir;

let page;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), "corralix-release-"));
  release = await startReleaseServer(dir, {
    version: VERSION,
    notes: "Mejoras de estabilidad.",
    holdInstaller: true,
  });
  host = await launch({
    CORRALIX_TEST_UPDATER_ENDPOINTS: release.manifestUrl,
    CORRALIX_TEST_UPDATER_PUBKEY: release.publicKey,
    CORRALIX_TEST_UPDATER_ALLOW_HTTP: "1",
  });
  await host.pageReady();
  page = pageHelpers(host);
  await host.eval(SIGN_IN);
  await page.reload();
});
after(async () => {
  await host?.stop();
  await release?.close();
  rmSync(dir, { recursive: true, force: true });
});

test('the notice offers the release, and "Mas tarde" keeps it from coming back', async () => {
  await page.waitForText(`Corralix ${VERSION} esta disponible para instalar.`);
  await page.click("Ver detalles");
  await page.waitForText(`Version actual 2.7.7 -> nueva version ${VERSION}`);
  assert.match(await page.pageText(), /Mejoras de estabilidad\./);
  await page.click("Mas tarde");
  assert.equal(
    await host.eval(
      "return localStorage.getItem('app-update-dismissed-version')",
    ),
    VERSION,
  );
  const checks = () =>
    release.requests.filter((r) => r === "/latest.json").length;
  const before = checks();
  await page.reload();
  await waitUntil(
    () => checks() > before,
    "the reloaded page checked for updates",
  );
  // A check of our own, made after the page's, has its answer after the page's: two frames
  // later the page has drawn whatever its own answer asked for.
  await host.eval(`
    await window.__CORRALIX_IPC__.invoke('check_for_app_update', {});
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return true;
  `);
  await page.waitForText("Situation Room");
  assert.doesNotMatch(await page.pageText(), /Nueva actualizacion/);
});

test("the release downloads with progress and installs when the window closes", async () => {
  await host.eval(
    "localStorage.removeItem('app-update-dismissed-version'); return true",
  );
  await page.reload();
  await page.waitForText(`Corralix ${VERSION} esta disponible para instalar.`);
  await host.eval(`
    window.__progress = [];
    new MutationObserver(() => {
      const p = document.querySelector('[data-testid="update-progress"]');
      if (p && window.__progress.at(-1) !== p.textContent) window.__progress.push(p.textContent);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
    return true;
  `);
  await page.click("Actualizar");
  // The server holds the rest of the download until the page has shown its first part.
  await waitUntil(
    async () =>
      (await host.eval("return window.__progress")).some((t) =>
        /^\d+% descargado$/.test(t),
      ),
    "the download's progress shown",
  );
  release.resumeInstaller();
  await page.waitForText(`Corralix ${VERSION} se aplicara al cerrar la app.`);
  const progress = await host.eval("return window.__progress");
  const percents = progress
    .filter((t) => /^\d+% descargado$/.test(t))
    .map((t) => parseInt(t, 10));
  assert.ok(
    percents.some((p) => p > 0 && p < 100),
    `progress seen: ${JSON.stringify(progress)}`,
  );
  assert.deepEqual(
    [...percents].sort((a, b) => a - b),
    percents,
  );
  assert.ok(release.requests.includes("/installer"));

  await host.requestClose();
  const code = await within(host.exited, 120000, "still running");
  assert.equal(code, 0);
  await waitUntil(() => existsSync(release.marker), "the installer ran");
});
