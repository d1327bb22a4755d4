// A release server on 127.0.0.1 for the update flow: a manifest and a minisign-signed fake
// installer that leaves a marker file when it runs.
import { createServer } from "node:http";
import { execFileSync } from "node:child_process";
import { chmodSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

export async function startReleaseServer(dir, { version, notes, ...options }) {
  const key = join(dir, "release.key");
  const pub = join(dir, "release.pub");
  execFileSync("minisign", ["-G", "-W", "-f", "-p", pub, "-s", key], {
    stdio: "ignore",
  });
  const marker = join(dir, "installer-ran");
  const installer = join(dir, "installer");
  // Padding makes the download long enough to report progress more than once.
  writeFileSync(
    installer,
    `#!/bin/sh\necho "$0" > '${marker}'\nexit 0\n# ${"relleno ".repeat(40000)}\n`,
  );
  chmodSync(installer, 0o755);
  execFileSync("minisign", ["-S", "-s", key, "-m", installer], {
    stdio: "ignore",
  });
  const pkg = readFileSync(installer);
  const signature = readFileSync(installer + ".minisig").toString("base64");
  const requests = [];
  // With `holdInstaller`, the download pauses after its first part until `resumeInstaller()`, so
  // a test sees the progress of a download that is surely not over, however busy the machine.
  let resumeInstaller = () => {};
  const resumed = options.holdInstaller
    ? new Promise((resolve) => (resumeInstaller = resolve))
    : Promise.resolve();
  const server = createServer(async (req, res) => {
    requests.push(req.url);
    if (req.url === "/latest.json") {
      const { port } = server.address();
      res.setHeader("Content-Type", "application/json");
      res.end(
        JSON.stringify({
          version,
          notes,
          pub_date: "2026-03-12T20:00:00Z",
          channel: "stable",
          critical: false,
          platforms: {
            "linux-x86_64": {
              url: `http://127.0.0.1:${port}/installer`,
              signature,
            },
          },
        }),
      );
      return;
    }
    if (req.url === "/installer") {
      res.writeHead(200, {
        "Content-Type": "application/octet-stream",
        "Content-Length": pkg.length,
      });
      for (let at = 0; at < pkg.length; at += 64 * 1024) {
        res.write(pkg.subarray(at, at + 64 * 1024));
        if (at === 0) await resumed;
        await sleep(60);
      }
      res.end();
      return;
    }
    res.statusCode = 404;
    res.end();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    manifestUrl: `http://127.0.0.1:${server.address().port}/latest.json`,
    publicKey: readFileSync(pub).toString("base64"),
    marker,
    requests,
    resumeInstaller: () => resumeInstaller(),
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
