// Starts a throwaway corralix-cloud (fresh data folder, free port) for one test file, and reads
// the mails it writes to its outbox.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { spawn } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { SUITE_SIGN_IN_LIMITS } from "./cloudProcess";

export interface Cloud {
  url: string;
  anonKey: string;
  outbox: string;
  /** The instance's data folder (its installation secret is `jwt-secret` there). */
  dataDir: string;
  stop: () => Promise<void>;
}

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));

function binary(): string {
  const found = [
    process.env.CORRALIX_CLOUD_BIN,
    `${repoRoot}build/test/cloud/gateway/corralix-cloud`,
    `${repoRoot}build/release/cloud/gateway/corralix-cloud`,
  ].find((p): p is string => Boolean(p) && existsSync(p!));
  if (!found)
    throw new Error("corralix-cloud is not built (scripts/build test)");
  return found;
}

/**
 * Starts a throwaway cloud with `flags`. Unless `limits` is "defaults", it takes no limit on
 * sign-ups and sign-ins per address, which the suites would meet (SUITE_SIGN_IN_LIMITS).
 */
export async function startCloud(
  flags: string[] = [],
  limits: "suite" | "defaults" = "suite",
): Promise<Cloud> {
  const own = limits === "suite" ? SUITE_SIGN_IN_LIMITS : [];
  const child = spawn(binary(), ["--throwaway", ...own, ...flags], {
    stdio: [
      "ignore",
      "pipe",
      process.env.CORRALIX_CLOUD_LOG ? "inherit" : "ignore",
    ],
  });
  const lines = createInterface({ input: child.stdout });
  const info = await new Promise<{
    url: string;
    anon_key: string;
    outbox: string;
    data_dir: string;
  }>((resolve, reject) => {
    child.once("exit", (code) =>
      reject(new Error(`corralix-cloud stopped (exit ${code})`)),
    );
    lines.on("line", (line) => {
      try {
        const parsed = JSON.parse(line);
        if (parsed.url && parsed.anon_key) resolve(parsed);
      } catch {
        // not the address line
      }
    });
  });
  child.removeAllListeners("exit");
  return {
    url: info.url,
    anonKey: info.anon_key,
    outbox: info.outbox,
    dataDir: info.data_dir,
    stop: async () => {
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    },
  };
}

export function client(cloud: Cloud): SupabaseClient {
  return createClient(cloud.url, cloud.anonKey, {
    auth: {
      persistSession: false,
      autoRefreshToken: false,
      detectSessionInUrl: false,
    },
  });
}

/** A new account, signed in (the instance must not require confirmation). */
export async function signedIn(
  cloud: Cloud,
  email: string,
  password = "clave-segura-1",
): Promise<{ db: SupabaseClient; userId: string }> {
  const db = client(cloud);
  const { data, error } = await db.auth.signUp({ email, password });
  if (error || !data.session)
    throw new Error(`sign-up failed: ${error?.message}`);
  return { db, userId: data.user!.id };
}

/** The mails sent to `to`, oldest first, as raw text. */
export function mailsTo(cloud: Cloud, to: string): string[] {
  return readdirSync(cloud.outbox)
    .filter((f) => f.endsWith(".eml"))
    .sort()
    .map((f) => readFileSync(join(cloud.outbox, f), "utf8"))
    .filter((text) => text.includes(`To: ${to}\r\n`));
}

/** The sign-in link of a mail. */
export function linkIn(mail: string): string {
  const match = mail.match(/https?:\/\/\S+\/auth\/v1\/verify\?\S+/);
  if (!match) throw new Error("no link in the mail");
  return match[0];
}

/** Follows a mail link as a browser would, returning the fragment of where it leads. */
export async function follow(
  link: string,
): Promise<{ location: string; params: URLSearchParams }> {
  const res = await fetch(link, { redirect: "manual" });
  const location = res.headers.get("location") ?? "";
  return {
    location,
    params: new URLSearchParams(location.split("#")[1] ?? ""),
  };
}
