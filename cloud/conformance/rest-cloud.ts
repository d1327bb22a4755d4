// A throwaway gateway for the /rest/v1 suites, with their test-only tables applied, and
// signed-in clients on it.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

export interface RestCloud {
  url: string;
  anonKey: string;
  stop: () => Promise<void>;
}

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));
const fixtures = fileURLToPath(new URL("./rest-fixtures", import.meta.url));

function binary(): string {
  const candidates = [
    process.env.CORRALIX_CLOUD_BIN,
    `${repoRoot}build/test/cloud/gateway/corralix-cloud`,
  ];
  const found = candidates.find(
    (p): p is string => Boolean(p) && existsSync(p!),
  );
  if (!found)
    throw new Error("corralix-cloud is not built (scripts/build test)");
  return found;
}

export async function startRestCloud(
  extraFlags: string[] = [],
): Promise<RestCloud> {
  const child: ChildProcess = spawn(
    binary(),
    [
      "--throwaway",
      "--email-confirmation",
      "off",
      "--extra-migrations",
      fixtures,
      ...extraFlags,
    ],
    // The gateway's request log is shown only when asked for.
    {
      stdio: [
        "ignore",
        "pipe",
        process.env.CORRALIX_CLOUD_LOG ? "inherit" : "ignore",
      ],
    },
  );
  const lines = createInterface({ input: child.stdout! });
  const info = await new Promise<{ url: string; anon_key: string }>(
    (resolve, reject) => {
      child.once("exit", (code) =>
        reject(new Error(`the cloud stopped at start-up (exit ${code})`)),
      );
      lines.on("line", (line) => {
        try {
          const parsed = JSON.parse(line) as {
            url?: string;
            anon_key?: string;
          };
          if (parsed.url && parsed.anon_key)
            resolve({ url: parsed.url, anon_key: parsed.anon_key });
        } catch {
          // Log lines before the address line.
        }
      });
    },
  );
  child.removeAllListeners("exit");
  return {
    url: info.url,
    anonKey: info.anon_key,
    stop: async () => {
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    },
  };
}

export function anonClient(cloud: RestCloud): SupabaseClient {
  return createClient(cloud.url, cloud.anonKey, {
    auth: { persistSession: false, autoRefreshToken: false },
  });
}

/** A new account, signed in. */
export async function signedInClient(
  cloud: RestCloud,
  email: string,
): Promise<{ client: SupabaseClient; userId: string }> {
  const client = anonClient(cloud);
  const { data, error } = await client.auth.signUp({
    email,
    password: "clave-segura-1",
  });
  if (error || !data.session)
    throw new Error(`sign-up failed: ${error?.message ?? "no session"}`);
  return { client, userId: data.user!.id };
}
