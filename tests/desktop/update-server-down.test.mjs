// An update server that is down: the signed-in page stays usable, offers nothing and leaves no
// unhandled rejection; the host reports the failed check as such.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:net";
import { launch } from "./host.mjs";
import { SIGN_IN, pageHelpers } from "./signed-in-page.mjs";

let host;

// A port that was free a moment ago: nothing answers there.
async function closedPort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

before(async () => {
  host = await launch({
    CORRALIX_TEST_UPDATER_ENDPOINTS: `http://127.0.0.1:${await closedPort()}/latest.json`,
    CORRALIX_TEST_UPDATER_PUBKEY:
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgOEY0Q0MzMkE3RDI5OTdCRApSV1M5bHlsOUtzTk1qMFA4OUFnWGFtR0RpMkM2bzE3bm5oMHcvaVo4aEpmSExJN1d0K0JFUTN1UAo=",
    CORRALIX_TEST_UPDATER_ALLOW_HTTP: "1",
  });
  await host.pageReady();
  await host.eval(SIGN_IN);
  await pageHelpers(host).reload();
});
after(async () => {
  await host?.stop();
});

test("the page shows its layout and no update notice", async () => {
  await host.eval(`
    window.__rejections = [];
    window.addEventListener('unhandledrejection', (e) => window.__rejections.push(String(e.reason)));
    return true;
  `);
  await pageHelpers(host).waitForText("Situation Room");
  const check = await host.eval(
    "return await window.__CORRALIX_IPC__.invoke('check_for_app_update', {})",
  );
  assert.equal(check.status, "failed");
  // The page's own check began before ours and fails the same way; two frames after ours has
  // its answer, the page has drawn whatever its answer asked for.
  await host.eval(
    "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true",
  );
  const text = await pageHelpers(host).pageText();
  assert.doesNotMatch(text, /Nueva actualizacion|al día/);
  assert.deepEqual(await host.eval("return window.__rejections"), []);
});
