// Prints the desktop window's start-up and IPC figures beside a bare web view measured in the
// same run, one round of each after the other; each figure is the median of the rounds and its
// ratio that median over the bare view's. A round is a new process on each side, and the round trip
// varies more between processes than within one, so the rounds are many and the ratio is taken of
// the medians rather than round by round. Both sides are timed from the process's start to the
// start of DOMContentLoaded (the page's scripts have run). Needs a build with the test seams (its
// control server); `scripts/bench` builds one without sanitizers and runs this.
//   CORRALIX_BUILD_DIR=build/bench node bench/startup.mjs
import { spawn } from "node:child_process";
import { join } from "node:path";
import { launch, startXvfb } from "../tests/desktop/host.mjs";

const runs = Number(process.env.BENCH_RUNS || 21);
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

// How both pages time their round trip: bare_webview's page is given this same script.
// The work a page goes on with after its first script (its first render, its parts loaded later)
// belongs to the start-up figure, not to the round trip: both pages time their calls only after a
// quiet spell, 300 ms in which no task held the page for over 20 ms (5 s at most), and both warm
// up with the same number of calls. The page's clock ticks in whole milliseconds, and now and then
// the engine's own work holds one call up for a tenth of a second. So 15 batches of 50 calls are
// timed back to back and the mean taken over all but the batches held up so (over twice the median
// batch): their spans add up to within a tick or two of their true length.
const MEAN_ROUND_TRIP = `async function meanRoundTrip(call) {
  await new Promise((resolve) => {
    const channel = new MessageChannel();
    const start = performance.now();
    let last = start;
    let quietSince = start;
    channel.port1.onmessage = () => {
      const now = performance.now();
      if (now - last > 20) quietSince = now;
      last = now;
      if (now - quietSince >= 300 || now - start > 5000) resolve();
      else channel.port2.postMessage(0);
    };
    channel.port2.postMessage(0);
  });
  for (let i = 0; i < 200; i++) await call();
  const spans = [];
  for (let batch = 0; batch < 15; batch++) {
    const t = performance.now();
    for (let i = 0; i < 50; i++) await call();
    spans.push(performance.now() - t);
  }
  const typical = [...spans].sort((a, b) => a - b)[7];
  const kept = spans.filter((span) => span <= 2 * typical);
  return kept.reduce((sum, span) => sum + span, 0) / (kept.length * 50);
}`;

/** One round of the bare view; `answer` "value" has it answer through the reply's error path. */
async function bare(answer = "script") {
  const xvfb = await startXvfb();
  const started = Date.now();
  const child = spawn(
    join(process.env.CORRALIX_BUILD_DIR, "bench", "bare_webview"),
    [MEAN_ROUND_TRIP, answer],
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
    roundTripMs: r.meanRoundTripMs,
  };
}

async function corralix() {
  const host = await launch();
  try {
    await host.pageReady();
    // The same point and the same formula as the bare view's page.
    const firstScriptEpoch = await host.eval(`
      const nav = performance.getEntriesByType('navigation')[0];
      return performance.timeOrigin + nav.domContentLoadedEventStart;
    `);
    const roundTripMs = await host.eval(`
      ${MEAN_ROUND_TRIP}
      const ipc = window.__CORRALIX_IPC__;
      return await meanRoundTrip(() => ipc.invoke('plugin:app|version', {}));
    `);
    return { firstScriptMs: firstScriptEpoch - host.started, roundTripMs };
  } finally {
    await host.stop();
  }
}

const ours = [];
const base = [];
const valueBase = [];
for (let i = 0; i < runs; i++) {
  base.push(await bare());
  valueBase.push(await bare("value"));
  ours.push(await corralix());
}
const row = (name, pick, unit, aim, baseline = base) => {
  const value = median(ours.map(pick));
  const ratio = value / median(baseline.map(pick));
  const digits = value < 10 ? 4 : 1;
  console.log(
    `${name}: ${value.toFixed(digits)} ${unit} ratio ${ratio.toFixed(2)} (aim ${aim})`,
  );
  console.error(
    `  ${name}: bare web view median ${median(baseline.map(pick)).toFixed(digits)} ${unit} (${runs} rounds)`,
  );
};
row(
  "window start to first page script",
  (r) => r.firstScriptMs,
  "ms",
  "<= 1.1",
);
row(
  "IPC round trip of a trivial command",
  (r) => r.roundTripMs,
  "ms",
  "<= 1.1",
);
// The bare view's answer above carries nothing back; this one carries a value, as every answer of
// the window's channel does.
row(
  "IPC round trip of a trivial command, against a bare web view answering with a value",
  (r) => r.roundTripMs,
  "ms",
  "-",
  valueBase,
);
