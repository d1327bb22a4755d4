// The real desktop window: the embedded page under both policies, IPC, the local origin only.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { readyWindowForFile } from "./readyWindow.mjs";

let host;
readyWindowForFile((h) => (host = h));

test("the window is titled Corralix at 800 x 600 and shows the local page", async () => {
  const w = await host.window();
  assert.equal(w.title, "Corralix");
  assert.equal(w.width, 800);
  assert.equal(w.height, 600);
  assert.equal(w.uri, "corralix://localhost/index.html");
});

test("the module script runs under the header policy and the page policy", async () => {
  const found = await host.eval(`
    const meta = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
    const response = await fetch('/index.html');
    return {
      meta: meta ? meta.content : null,
      header: response.headers.get('Content-Security-Policy'),
      scripts: [...document.querySelectorAll('script[type="module"]')].map((s) => s.src),
      mounted: document.getElementById('root').childElementCount,
    };
  `);
  assert.match(found.meta, /script-src 'self';/);
  const scriptSrc = found.header.match(/script-src ([^;]*);/)[1].split(" ");
  assert.equal(scriptSrc[0], "'self'");
  assert.equal(scriptSrc.filter((s) => s === "'self'").length, 1);
  assert.ok(scriptSrc.length >= 2, "one hash per script follows");
  assert.ok(found.scripts.length >= 1);
  assert.ok(found.mounted > 0, "the module script mounted the page");

  // An inline script is refused by both policies: the page hears of the refusal, and the script
  // (which would run as it is inserted) never ran.
  const inline = await host.eval(`
    window.__inlineRan = false;
    const refused = new Promise((r) => document.addEventListener('securitypolicyviolation', (e) => r(e.effectiveDirective), { once: true }));
    const s = document.createElement('script');
    s.textContent = 'window.__inlineRan = true';
    document.body.appendChild(s);
    return { directive: await refused, ran: window.__inlineRan };
  `);
  assert.match(inline.directive, /^script-src/);
  assert.equal(inline.ran, false);
});

test("the first commands fall back to the message channel once, with one warning", async () => {
  const found = await host.eval(`
    const warnings = [];
    const warn = console.warn;
    console.warn = (...args) => warnings.push(args.join(' '));
    try {
      const ipc = window.__CORRALIX_IPC__;
      // Both sent while the first HTTP attempt is pending; then one after the refusal.
      const first = await Promise.all([ipc.invoke('plugin:app|name', {}), ipc.invoke('plugin:app|version', {})]);
      const later = await ipc.invoke('plugin:app|name', {});
      return { first, later, warnings };
    } finally {
      console.warn = warn;
    }
  `);
  assert.deepEqual(found.first, ["Corralix", "2.7.7"]);
  assert.equal(found.later, "Corralix");
  assert.equal(found.warnings.length, 1, found.warnings.join("\n"));
});

test("commands round-trip over IPC and an unknown name is not found", async () => {
  const answers = await host.eval(`
    const ipc = window.__CORRALIX_IPC__;
    const version = await ipc.invoke('plugin:app|version', {});
    let unknown = null;
    try { await ipc.invoke('no_such_command', {}); } catch (e) { unknown = e; }
    let refused = null;
    try { await ipc.invoke('plugin:window|close', {}); } catch (e) { refused = e; }
    const many = await Promise.all(Array.from({ length: 20 }, () => ipc.invoke('plugin:app|name', {})));
    return { version, unknown, refused, many, same: window.__CORRALIX_INTERNALS__ === ipc };
  `);
  assert.equal(answers.version, "2.7.7");
  assert.equal(answers.unknown, "Command no_such_command not found");
  assert.equal(
    answers.refused,
    "Command plugin:window|close not allowed by ACL",
  );
  assert.deepEqual(answers.many, Array(20).fill("Corralix"));
  assert.equal(answers.same, true);
});

test("the application's own commands reach its handler", async () => {
  const info = await host.eval(
    "return await window.__CORRALIX_IPC__.invoke('get_runtime_info', {})",
  );
  assert.equal(info.version, "2.7.7");
});

test("the window never leaves the local origin; outside links go to the system handler", async () => {
  await host.eval(`
    const a = document.createElement('a');
    a.href = 'https://example.test/ayuda';
    a.target = '_blank';
    a.textContent = 'ayuda';
    document.body.appendChild(a);
    a.click();
    window.location.href = 'https://example.test/elsewhere';
    // The window decides on navigations in the order they start: once a frame started after the
    // one above has loaded, the window has refused to leave.
    await new Promise((r) => setTimeout(r, 0));
    const after = document.createElement('iframe');
    const loaded = new Promise((r) => after.addEventListener('load', r, { once: true }));
    after.srcdoc = '<p>después</p>';
    document.body.appendChild(after);
    await loaded;
    after.remove();
  `);
  const w = await host.window();
  assert.equal(w.uri, "corralix://localhost/index.html");
  const opened = (await host.opened(1)).join("\n");
  assert.match(opened, /^https:\/\/example\.test\/ayuda$/m);
});

test("only outside links that ask for a new window or carry Ctrl or Shift leave the page", async () => {
  await host.eval(`
    // Registered after the shell's own listener, so it sees what the shell left and keeps
    // every remaining click inside the page.
    const stop = (e) => e.preventDefault();
    window.addEventListener('click', stop);
    const click = (href, target, keys) => {
      const a = document.createElement('a');
      a.href = href;
      if (target) a.target = target;
      a.textContent = 'x';
      document.body.appendChild(a);
      a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...keys }));
      a.remove();
    };
    click('https://example.test/ctrl', null, { ctrlKey: true });
    click('https://example.test/shift', null, { shiftKey: true });
    click('mailto:ventas@example.test', '_blank', {});
    click('https://example.test/alt', '_blank', { altKey: true });
    click('https://example.test/meta', '_blank', { metaKey: true });
    click('https://example.test/plain', null, {});
    click('javascript:void(0)', '_blank', {});
    // The addresses reach the system handler in order: this last one closes the list.
    click('https://example.test/last', '_blank', {});
    window.removeEventListener('click', stop);
  `);
  const opened = await host.opened(5);
  assert.equal(opened.at(-1), "https://example.test/last");
  assert.deepEqual(
    opened.filter((url) => !url.endsWith("/ayuda") && !url.endsWith("/last")),
    [
      "https://example.test/ctrl",
      "https://example.test/shift",
      "mailto:ventas@example.test",
    ],
  );
});

test("frames the page writes itself load; frames from outside do not", async () => {
  const found = await host.eval(`
    const loads = new Map();
    const frame = (setup) => {
      const f = document.createElement('iframe');
      loads.set(f, new Promise((r) => f.addEventListener('load', r, { once: true })));
      setup(f);
      document.body.appendChild(f);
      return f;
    };
    const written = frame(() => {});
    await loads.get(written);
    written.contentWindow.document.open();
    written.contentWindow.document.write('<p id="x">escrito</p>');
    written.contentWindow.document.close();
    const srcdoc = frame((f) => (f.srcdoc = '<p id="y">srcdoc</p>'));
    const outside = frame((f) => (f.src = 'https://example.test/'));
    // Frames are decided on in the order they start: once a later one has loaded, the outside
    // frame has had its answer.
    const last = frame((f) => (f.srcdoc = '<p>último</p>'));
    await Promise.all([loads.get(srcdoc), loads.get(last)]);
    last.remove();
    const text = (f, id) => {
      try {
        const el = f.contentDocument && f.contentDocument.getElementById(id);
        return el ? el.textContent : null;
      } catch {
        return 'cross-origin';
      }
    };
    const result = [text(written, 'x'), text(srcdoc, 'y'), outside.contentDocument ? 'local' : 'other'];
    [written, srcdoc, outside].forEach((f) => f.remove());
    return result;
  `);
  assert.equal(found[0], "escrito");
  assert.equal(found[1], "srcdoc");
  assert.equal(
    found[2],
    "local",
    "the outside frame never left the blank page",
  );
  const w = await host.window();
  assert.equal(w.uri, "corralix://localhost/index.html");
});

test("a snapshot of the window is not blank", async () => {
  const artifacts = join(process.cwd(), "test-artifacts");
  execFileSync("mkdir", ["-p", artifacts]);
  const path = join(artifacts, "desktop-window.png");
  const r = await host.snapshot(path);
  assert.equal(r.ok, true);
  assert.ok(existsSync(path));
  const colours = Number(
    execFileSync("identify", ["-format", "%k", path], { encoding: "utf8" }),
  );
  assert.ok(colours > 2, `the snapshot has ${colours} colours`);
});
