// Starts the real `corralix` test build under Xvfb with fresh folders and drives it through the
// test-only control server that test builds carry.
import { spawn } from "node:child_process";
import {
  mkdtempSync,
  mkdirSync,
  readFileSync,
  existsSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

/**
 * Polls `check` until it gives a truthy value and returns that value. The deadline only bounds a
 * failure; every wait ends as soon as what it waits for is there.
 */
export async function waitUntil(check, what, ms = 180000) {
  for (const end = Date.now() + ms; ; await sleep(50)) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${ms / 1000} s`);
  }
}

/**
 * What `promise` gives, or `otherwise` when it has given nothing within `ms`. The bound's timer is
 * cleared as soon as the promise settles, so it never keeps the test file's process alive.
 */
export async function within(promise, ms, otherwise) {
  const bound = new AbortController();
  try {
    return await Promise.race([
      promise,
      sleep(ms, otherwise, { signal: bound.signal }),
    ]);
  } finally {
    bound.abort();
  }
}

/** The control port a test build wrote to `portFile`, once the whole line is there. */
export const controlPort = (portFile, ms) =>
  waitUntil(
    () => {
      const text = existsSync(portFile) ? readFileSync(portFile, "utf8") : "";
      return text.endsWith("\n") && Number(text.trim());
    },
    "the window's control server started",
    ms,
  );

export function binaryPath() {
  const build = process.env.CORRALIX_BUILD_DIR;
  if (!build) throw new Error("CORRALIX_BUILD_DIR is not set");
  return join(build, "src", "corralix");
}

/** An X server of its own on a display number it picks itself (no race with other runs). */
export async function startXvfb() {
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
    {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
    },
  );
  const display = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) resolve(":" + text.trim());
    });
    xvfb.on("exit", (code) => reject(new Error("Xvfb ended with " + code)));
  });
  return {
    display,
    stop: () => {
      try {
        xvfb.kill("SIGTERM");
      } catch {
        // already gone
      }
    },
  };
}

export async function launch(extraEnv = {}) {
  const root = mkdtempSync(join(tmpdir(), "corralix-desktop-"));
  const home = join(root, "home");
  const downloads = join(home, "Downloads");
  mkdirSync(downloads, { recursive: true });
  const portFile = join(root, "control-port");
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, ".local", "share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_DOWNLOAD_DIR: downloads,
    CORRALIX_TEST_CONTROL_FILE: portFile,
    CORRALIX_TEST_OPENER_LOG: join(root, "opened.txt"),
    // WebKitGTK and GTK keep caches for the process's life that LeakSanitizer reports as leaks;
    // leak checks stay on for the unit tests.
    ASAN_OPTIONS: "detect_leaks=0",
    ...extraEnv,
  };
  const xvfb = await startXvfb();
  env.DISPLAY = xvfb.display;
  const started = Date.now();
  const child = spawn(binaryPath(), [], {
    env,
    detached: true,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout.on("data", (d) => (output += d));
  child.stderr.on("data", (d) => (output += d));
  const exited = new Promise((resolve) =>
    child.on("exit", (code) => resolve(code)),
  );

  let port;
  try {
    port = await Promise.race([
      controlPort(portFile),
      exited.then((code) => {
        throw new Error(`the window ended with ${code}`);
      }),
    ]);
  } catch (error) {
    process.kill(-child.pid, "SIGKILL");
    xvfb.stop();
    throw new Error(`the window did not start (${error.message}):\n` + output);
  }
  const base = `http://127.0.0.1:${port}`;
  // The control server gives up on the page after 30 s; a request that outlives that is lost.
  const request = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      body,
      signal: AbortSignal.timeout(60000),
    });
    return response.json();
  };
  const host = {
    root,
    downloads,
    started,
    exited,
    output: () => output,
    window: () => request("GET", "/window"),
    /** Runs the body of an async function in the page and returns its value. */
    async eval(body) {
      const r = await request("POST", "/eval", body);
      if (!r.ok) throw new Error("page script failed: " + r.error);
      return r.value;
    },
    snapshot: (path) => request("POST", "/snapshot", path),
    answerDialog: (path) => request("POST", "/dialog", path ?? ""),
    emit: (event, payload) =>
      request(
        "POST",
        "/emit?event=" + encodeURIComponent(event),
        JSON.stringify(payload),
      ),
    requestClose: () => request("POST", "/close"),
    /** The addresses handed to the system handler; waits until there are at least `count`. */
    opened(count) {
      const file = join(root, "opened.txt");
      return waitUntil(() => {
        const lines = existsSync(file)
          ? readFileSync(file, "utf8").split("\n").filter(Boolean)
          : [];
        return lines.length >= count && lines;
      }, `${count} addresses handed to the system handler`);
    },
    /** Waits until the page's module script has run (the page mounted into #root). */
    pageReady() {
      // A page that is being replaced cannot run scripts; that is not ready yet either.
      return waitUntil(
        () =>
          host
            .eval(
              'const root = document.getElementById("root"); return !window.__leaving && root !== null && root.childElementCount > 0',
            )
            .catch(() => false),
        "the page mounted",
      );
    },
    /** Reloads the page and waits until the new one has mounted. */
    async reload() {
      await host.eval(
        "window.__leaving = true; setTimeout(() => location.reload(), 0); return true",
      );
      await host.pageReady();
    },
    async stop() {
      try {
        process.kill(-child.pid, "SIGTERM");
      } catch {
        // already gone
      }
      await within(exited, 10000);
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {
        // already gone
      }
      xvfb.stop();
      rmSync(root, { recursive: true, force: true });
    },
  };
  return host;
}
