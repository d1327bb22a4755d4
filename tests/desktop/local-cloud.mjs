// A throwaway local cloud at the address the window's page was built for, and accounts in it.
import { spawn, execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { connect } from "node:net";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { createClient } from "@supabase/supabase-js";
import { waitUntil } from "./host.mjs";

// The test build's page talks to the cloud's default address; the window's origin must be let in.
const PORT = 54321;
const PAGE_ORIGIN = "corralix://localhost";

function cloudBinary() {
  const candidates = [
    process.env.CORRALIX_CLOUD_BIN,
    join(process.env.CORRALIX_BUILD_DIR ?? "", "cloud/gateway/corralix-cloud"),
  ];
  const found = candidates.find((p) => p && existsSync(p));
  if (!found) throw new Error("no corralix-cloud built (CORRALIX_CLOUD_BIN)");
  return found;
}

const portTaken = () =>
  new Promise((resolve) => {
    const socket = connect(PORT, "127.0.0.1");
    socket.once("connect", () => (socket.destroy(), resolve(true)));
    socket.once("error", () => resolve(false));
  });

/** One start of the cloud on the page's port: its address line, or null when the port was taken. */
function startOnce(args) {
  const child = spawn(
    cloudBinary(),
    [
      "--throwaway",
      "--port",
      String(PORT),
      "--allowed-origin",
      PAGE_ORIGIN,
      "--email-confirmation",
      "off",
      // The desktop suites make many accounts from this one address.
      "--sign-in-sign-ups-per-address",
      "0",
      "--sign-in-sign-ups-per-block",
      "0",
      ...args,
    ],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let log = "";
  child.stderr.on("data", (d) => (log += d));
  return new Promise((resolve, reject) => {
    child.once("exit", (code) =>
      log.includes("Address already in use")
        ? resolve(null)
        : reject(new Error(`the cloud stopped at start-up (${code}):\n${log}`)),
    );
    createInterface({ input: child.stdout }).on("line", (line) => {
      try {
        const parsed = JSON.parse(line);
        if (parsed.url && parsed.anon_key)
          resolve({ child, info: parsed, log: () => log });
      } catch {
        // log lines before the address line
      }
    });
  });
}

/** Starts the cloud on the page's port (once another run has let it go) with `args` added. */
export async function startLocalCloud(args = []) {
  // Runs side by side may both see the port free; the one that loses the race waits again.
  const started = await waitUntil(
    async () => !(await portTaken()) && startOnce(args),
    `port ${PORT} free`,
    600000,
  );
  const { child, info, log } = started;
  child.removeAllListeners("exit");
  return {
    url: info.url,
    key: info.anon_key,
    db: info.db,
    log,
    /** Runs SQL as the database owner (rows only the database's own functions write). */
    psql: (sql) =>
      execFileSync(
        "psql",
        ["-X", "-q", "-v", "ON_ERROR_STOP=1", info.db, "-c", sql],
        {
          encoding: "utf8",
        },
      ),
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    },
  };
}

/** A new account with its own signed-in client. */
export async function newAccount(cloud, name) {
  const client = createClient(cloud.url, cloud.key, {
    auth: { persistSession: false, autoRefreshToken: false },
  });
  const email = `${name}.${process.pid}.${Date.now()}@finca.test`;
  const password = "Pradera2026!";
  const signUp = await client.auth.signUp({ email, password });
  if (signUp.error) throw signUp.error;
  const signIn = await client.auth.signInWithPassword({ email, password });
  if (signIn.error) throw signIn.error;
  return { client, email, password, userId: signIn.data.user.id };
}

/** The data of a request, or its error thrown. */
export async function must(request) {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
}
