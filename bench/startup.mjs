// Prints the desktop window's start-up and IPC figures beside a bare web view measured in the
// same run (ratio). Needs a build with the test seams (its control server); for figures close to
// a release, build one without sanitizers:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORRALIX_TEST_SEAMS=ON \
//         -DCORRALIX_BENCHMARKS=ON -DCORRALIX_TESTS=OFF
//   cmake --build build/bench --target corralix bare_webview
//   CORRALIX_BUILD_DIR=build/bench node bench/startup.mjs
import { spawn } from "node:child_process";
import { join } from "node:path";
import { launch, startXvfb } from "../tests/desktop/host.mjs";

const runs = Number(process.env.BENCH_RUNS || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

async function bare() {
  const xvfb = await startXvfb();
  const started = Date.now();
  const child = spawn(
    join(process.env.CORRALIX_BUILD_DIR, "bench", "bare_webview"),
    [],
    {
      env: {
        ...process.env,
        DISPLAY: xvfb.display,
        ASAN_OPTIONS: "detect_leaks=0",
      },
      stdio: ["ignore", "pipe", "inherit"],
    },
  );
  let out = "";
  child.stdout.on("data", (d) => (out += d));
  await new Promise((resolve) => child.on("exit", resolve));
  xvfb.stop();
  const r = JSON.parse(out.trim().split("\n").pop());
  return {
    firstScriptMs: r.firstScriptEpochMs - started,
    roundTripMs: r.medianRoundTripMs,
  };
}

async function corralix() {
  const host = await launch();
  try {
    await host.pageReady();
    const firstScriptEpoch = await host.eval(`
      const nav = performance.getEntriesByType('navigation')[0];
      return performance.timeOrigin + nav.domContentLoadedEventStart;
    `);
    const roundTripMs = await host.eval(`
      const ipc = window.__CORRALIX_IPC__;
      for (let i = 0; i < 20; i++) await ipc.invoke('plugin:app|version', {});
      const times = [];
      // The page's clock is coarse: the median of the means of batches of 50.
      for (let batch = 0; batch < 15; batch++) {
        const t = performance.now();
        for (let i = 0; i < 50; i++) await ipc.invoke('plugin:app|version', {});
        times.push((performance.now() - t) / 50);
      }
      times.sort((a, b) => a - b);
      return times[times.length >> 1];
    `);
    return { firstScriptMs: firstScriptEpoch - host.started, roundTripMs };
  } finally {
    await host.stop();
  }
}

const ours = [];
const base = [];
for (let i = 0; i < runs; i++) {
  base.push(await bare());
  ours.push(await corralix());
}
const row = (name, pick, unit) => {
  const a = median(ours.map(pick));
  const b = median(base.map(pick));
  console.log(
    `${name.padEnd(36)} corralix ${a.toFixed(3).padStart(9)} ${unit}   bare web view ${b
      .toFixed(3)
      .padStart(9)} ${unit}   ratio ${(a / b).toFixed(2)}`,
  );
};
console.log(
  `startup benchmark: median of ${runs} runs each (build: ${process.env.CORRALIX_BUILD_DIR})`,
);
row("process start to first page script", (r) => r.firstScriptMs, "ms");
row("IPC round trip of a trivial command", (r) => r.roundTripMs, "ms");
