// Start-up failures end the process with code 101 and a fixed message.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { binaryPath } from "./host.mjs";

test("without a display the host prints why and exits with 101", () => {
  const env = { ...process.env, ASAN_OPTIONS: "detect_leaks=0" };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const r = spawnSync(binaryPath(), [], {
    env,
    encoding: "utf8",
    // Only a bound on a hang: a sanitizer build loading GTK on a busy machine can take a minute.
    timeout: 300000,
  });
  assert.equal(r.status, 101);
  assert.match(
    r.stderr,
    /^error while running the application: cannot open the display/m,
  );
});
