// The page's update flow in the real window: offered at start, put off with "Mas tarde",
// downloaded with progress from a release server on 127.0.0.1 and installed on close.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { launch } from "./host.mjs";
import { startReleaseServer } from "./release-server.mjs";

const VERSION = "2.8.0";
let host;
let release;
let dir;

// The update notice belongs to the signed-in shell: a session the client holds in storage
// (valid for an hour) is enough, no account service is asked.
const SIGN_IN = `
  const now = Math.floor(Date.now() / 1000);
  localStorage.setItem('sb-127-auth-token', JSON.stringify({
    access_token: 'a.b.c', token_type: 'bearer', expires_in: 3600, expires_at: now + 3600,
    refresh_token: 'r', user: { id: '5f0c4d0e-1d2a-4c1f-9a55-0d5f4b1e2a10', aud: 'authenticated',
    role: 'authenticated', email: 'granjero@finca.test', app_metadata: {}, user_metadata: {},
    created_at: new Date().toISOString() },
  }));
`;

const pageText = () => host.eval("return document.body.innerText");
async function reload() {
  await host.eval("setTimeout(() => location.reload(), 0); return true");
  await sleep(300);
  await host.pageReady();
}
async function waitForText(text, ms = 20000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100))
    if ((await pageText()).includes(text)) return;
  throw new Error(`"${text}" never showed:\n${await pageText()}`);
}
const click = (label) =>
  host.eval(`
    const b = [...document.querySelectorAll('button')].find((x) => x.textContent.trim() === ${JSON.stringify(label)});
    if (!b) throw new Error('no button ' + ${JSON.stringify(label)});
    b.click();
    return true;
  `);

before(async () => {
  dir = mkdtempSync(join(tmpdir(), "corralix-release-"));
  release = await startReleaseServer(dir, {
    version: VERSION,
    notes: "Mejoras de estabilidad.",
  });
  host = await launch({
    CORRALIX_TEST_UPDATER_ENDPOINTS: release.manifestUrl,
    CORRALIX_TEST_UPDATER_PUBKEY: release.publicKey,
    CORRALIX_TEST_UPDATER_ALLOW_HTTP: "1",
  });
  await host.pageReady();
  await host.eval(SIGN_IN);
  await reload();
});
after(async () => {
  await host?.stop();
  await release?.close();
  rmSync(dir, { recursive: true, force: true });
});

test('the notice offers the release, and "Mas tarde" keeps it from coming back', async () => {
  await waitForText(`Corralix ${VERSION} esta disponible para instalar.`);
  await click("Ver detalles");
  await waitForText(`Version actual 2.7.7 -> nueva version ${VERSION}`);
  assert.match(await pageText(), /Mejoras de estabilidad\./);
  await click("Mas tarde");
  assert.equal(
    await host.eval(
      "return localStorage.getItem('app-update-dismissed-version')",
    ),
    VERSION,
  );
  const checks = release.requests.filter((r) => r === "/latest.json").length;
  await reload();
  for (
    let i = 0;
    i < 100 &&
    release.requests.filter((r) => r === "/latest.json").length === checks;
    i++
  )
    await sleep(100);
  await sleep(500);
  assert.doesNotMatch(await pageText(), /Nueva actualizacion/);
});

test("the release downloads with progress and installs when the window closes", async () => {
  await host.eval(
    "localStorage.removeItem('app-update-dismissed-version'); return true",
  );
  await reload();
  await waitForText(`Corralix ${VERSION} esta disponible para instalar.`);
  await host.eval(`
    window.__progress = [];
    new MutationObserver(() => {
      const p = document.querySelector('[data-testid="update-progress"]');
      if (p && window.__progress.at(-1) !== p.textContent) window.__progress.push(p.textContent);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
    return true;
  `);
  await click("Actualizar");
  await waitForText(`Corralix ${VERSION} se aplicara al cerrar la app.`, 60000);
  const progress = await host.eval("return window.__progress");
  const percents = progress
    .filter((t) => /^\d+% descargado$/.test(t))
    .map((t) => parseInt(t, 10));
  assert.ok(percents.length >= 2, `progress seen: ${JSON.stringify(progress)}`);
  assert.deepEqual(
    [...percents].sort((a, b) => a - b),
    percents,
  );
  assert.ok(release.requests.includes("/installer"));

  await host.requestClose();
  const code = await Promise.race([
    host.exited,
    sleep(20000).then(() => "still running"),
  ]);
  assert.equal(code, 0);
  for (let i = 0; i < 100 && !existsSync(release.marker); i++) await sleep(100);
  assert.ok(existsSync(release.marker), "the installer ran");
});
