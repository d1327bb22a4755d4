// The window's IPC against messages it cannot take, and links into the page's own origin.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readyWindowForFile } from "./readyWindow.mjs";

let host;
readyWindowForFile((h) => (host = h));

test("unreadable and too deeply nested messages get an error answer and the window goes on", async () => {
  const found = await host.eval(`
    const ipc = window.__CORRALIX_IPC__;
    const settle = (p) => p.then((value) => ({ value }), (error) => ({ error: String(error) }));
    // The channel answers as the message of a rejected reply, after character 1.
    const post = (text) =>
      window.webkit.messageHandlers.corralixIpc
        .postMessage(text)
        .then(() => 'resolved', (error) => error.message);
    // The page's own JSON functions refuse such depth, so only a raw message can carry it.
    const deep = '['.repeat(100000) + ']'.repeat(100000);
    return {
      // A lone surrogate: the page writes it as an escape that no UTF-8 reader can take.
      surrogate: await settle(ipc.invoke('plugin:app|version', { text: '\\ud800' })),
      // Arguments the page cannot write as JSON fail the call's promise, not the statement.
      unsendable: await settle(ipc.invoke('plugin:app|version', { n: 1n })),
      notJson: await post('{"cmd":'),
      deepRaw: await post('{"cmd":"plugin:app|version","callback":1,"error":2,"payload":' + deep + '}'),
      after: await ipc.invoke('plugin:app|version', {}),
    };
  `);
  assert.match(
    found.surrogate.error,
    /^invalid IPC message: parse error at line 1, column \d+: .*surrogate/,
  );
  assert.match(found.unsendable.error, /BigInt/);
  assert.match(
    found.notJson,
    /^\u00010"invalid IPC message: parse error at line 1, column 8/,
  );
  assert.equal(
    found.deepRaw,
    '\u00010"invalid IPC message: nested deeper than 128 levels"',
  );
  assert.equal(found.after, "2.7.7");
  assert.equal((await host.window()).uri, "corralix://localhost/index.html");
});

test("a relative link with target _blank goes to the system handler under the page's http name", async () => {
  await host.eval(`
    // Keeps every click the shell leaves inside the page (no navigation of the window).
    const stop = (e) => e.preventDefault();
    window.addEventListener('click', stop);
    for (const [href, target] of [['ayuda.html?tema=1#uso', '_blank'], ['otra.html', null]]) {
      const a = document.createElement('a');
      a.href = href;
      if (target) a.target = target;
      document.body.appendChild(a);
      a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
      a.remove();
    }
    window.removeEventListener('click', stop);
  `);
  assert.deepEqual(await host.opened(1), [
    "http://localhost/ayuda.html?tema=1#uso",
  ]);
  // The link without a target stayed in the page: nothing more reaches the handler.
  await host.eval(
    "await window.__CORRALIX_IPC__.invoke('plugin:app|version', {})",
  );
  assert.deepEqual(await host.opened(1), [
    "http://localhost/ayuda.html?tema=1#uso",
  ]);
});
