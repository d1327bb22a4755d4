// The shell's services in the real window: a file saved through the save dialog, an event from
// the host, and the close-request hook.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, existsSync, mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { controlPort, launch, waitUntil, within } from "./host.mjs";
import { readyWindowForFile } from "./readyWindow.mjs";

let host;
readyWindowForFile((h) => (host = h));

test("the page saves a file through the save dialog and the bytes land", async () => {
  const folder = join(host.root, "elsewhere");
  mkdirSync(folder);
  const chosen = join(folder, "reporte.pdf");
  await host.answerDialog(chosen);
  const result = await host.eval(`
    const shell = window.__CORRALIX_IPC__.shell;
    const path = await shell.dialog.save({
      defaultPath: 'reporte.pdf',
      filters: [{ name: 'Archivo', extensions: ['pdf'] }],
    });
    await shell.fs.writeFile(path, new Uint8Array([37, 80, 68, 70, 0, 255]));
    let other = null;
    try {
      await shell.fs.writeFile(${JSON.stringify(join(folder, "otro.pdf"))}, new Uint8Array([1]));
    } catch (e) { other = e; }
    return { path, other };
  `);
  assert.equal(result.path, chosen);
  assert.deepEqual([...readFileSync(chosen)], [37, 80, 68, 70, 0, 255]);
  assert.equal(result.other, "forbidden path: " + join(folder, "otro.pdf"));
  assert.equal(existsSync(join(folder, "otro.pdf")), false);

  await host.answerDialog(null);
  const cancelled = await host.eval(
    `return await window.__CORRALIX_IPC__.shell.dialog.save({})`,
  );
  assert.equal(cancelled, null);
});

test("an event sent by the host reaches a listener in the page", async () => {
  await host.eval(`
    window.__events = [];
    window.__unlisten = await window.__CORRALIX_IPC__.shell.event.listen(
      'app-update-download', (e) => window.__events.push(e.payload));
  `);
  await host.emit("app-update-download", {
    event: "Progress",
    data: { chunkLength: 512 },
  });
  await host.emit("some-other-event", 1);
  await waitUntil(
    async () => (await host.eval("return window.__events")).length > 0,
    "the event reached the page",
  );
  assert.deepEqual(await host.eval("return window.__events"), [
    { event: "Progress", data: { chunkLength: 512 } },
  ]);
  // A listener that stays sees the next event; by then the removed one would have had it too.
  await host.eval(`
    await window.__unlisten();
    window.__later = [];
    await window.__CORRALIX_IPC__.shell.event.listen('app-update-download', (e) => window.__later.push(e.payload));
  `);
  await host.emit("app-update-download", { again: true });
  await waitUntil(
    async () => (await host.eval("return window.__later")).length,
    "the next event reached the listener that stays",
  );
  assert.equal((await host.eval("return window.__events")).length, 1);
});

test("a close request reaches the page hook, which can cancel it", async () => {
  await host.eval(`
    window.__closeRequests = 0;
    window.__keepOpen = true;
    await window.__CORRALIX_IPC__.shell.window.onCloseRequested((event) => {
      window.__closeRequests += 1;
      if (window.__keepOpen) event.preventDefault();
    });
  `);
  await host.requestClose();
  const seen = await waitUntil(
    () => host.eval("return window.__closeRequests"),
    "the close request reached the page",
  );
  assert.equal(seen, 1);
  assert.equal((await host.window()).ok, true, "the window stays open");

  await host.eval("window.__keepOpen = false");
  await host.requestClose();
  const code = await within(host.exited, 120000, "still running");
  assert.equal(code, 0, "closing the last window ends the process");
});

test("the page can start the program anew", async () => {
  const relaunched = await launch();
  try {
    await relaunched.pageReady();
    const portFile = join(relaunched.root, "control-port");
    const oldPort = Number(readFileSync(portFile, "utf8").trim());
    rmSync(portFile);
    // The process may be replaced before its control server answers; the answer or a closed
    // connection are both fine, a connection left open is not.
    const asked = relaunched
      .eval("window.__CORRALIX_IPC__.shell.process.relaunch(); return null")
      .then(
        () => "answered",
        (error) => (error.name === "TimeoutError" ? "left open" : "ended"),
      );
    const port = await controlPort(portFile);
    const w = await (await fetch(`http://127.0.0.1:${port}/window`)).json();
    assert.equal(w.title, "Corralix", "the new process started its window");
    assert.notEqual(await asked, "left open");
    // The new process holds none of the old one's sockets: the old control port is gone.
    if (port !== oldPort) {
      const old = await fetch(`http://127.0.0.1:${oldPort}/window`, {
        signal: AbortSignal.timeout(10000),
      }).then(
        () => "answered",
        (error) => error.cause?.code ?? error.name,
      );
      assert.equal(old, "ECONNREFUSED");
    }
  } finally {
    await relaunched.stop();
  }
});
