// A throwaway local cloud for the farm suites, and signed-in clients of it.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import {
  cloudBinary,
  launchThrowawayCloud,
  type ThrowawayCloud,
} from "./cloudProcess";

export type FarmCloud = ThrowawayCloud;
export { cloudBinary };

/** Runs SQL on the cloud's database as its owner (for seeding and counting); its output, trimmed. */
export function psqlOn(cloud: FarmCloud, sql: string): string {
  return execFileSync(
    "psql",
    ["-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", cloud.db!, "-c", sql],
    { encoding: "utf8", maxBuffer: 1 << 26 },
  ).trim();
}

/** Starts a cloud on a fresh data folder and a free port; null when none was built. */
export function startFarmCloud(
  extraArgs: string[] = [],
): Promise<FarmCloud | null> {
  return launchThrowawayCloud(["--email-confirmation", "off", ...extraArgs]);
}

/** A fresh cloud with two signed-in accounts, ana and beto; null when no cloud was built. */
export async function startWithTwoFarmers(): Promise<{
  cloud: FarmCloud;
  ana: FarmUser;
  beto: FarmUser;
} | null> {
  const cloud = await startFarmCloud();
  if (!cloud) return null;
  const ana = await newFarmUser(cloud, "ana");
  const beto = await newFarmUser(cloud, "beto");
  return { cloud, ana, beto };
}

/** The data of a request, or its error thrown. */
export async function must<T>(
  request: PromiseLike<{ data: T; error: unknown }>,
): Promise<T> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
}

export interface FarmUser {
  client: SupabaseClient;
  userId: string;
  /** Requests the client has sent so far. */
  requests: string[];
  /** While true, every request of the client fails as if the network were down. */
  offline: { value: boolean };
}

let counter = 0;

/** A new account, signed in, with a client that counts its requests. */
export async function newFarmUser(
  cloud: FarmCloud,
  name = "user",
): Promise<FarmUser> {
  const requests: string[] = [];
  const offline = { value: false };
  const client = createClient(cloud.url, cloud.key, {
    auth: {
      persistSession: false,
      autoRefreshToken: false,
      detectSessionInUrl: false,
    },
    global: {
      fetch: async (input, init) => {
        const url =
          typeof input === "string"
            ? input
            : input instanceof URL
              ? input.href
              : input.url;
        if (offline.value) throw new TypeError("fetch failed");
        if (url.includes("/rest/v1/")) requests.push(url);
        return fetch(input, init);
      },
    },
  });
  const email = `${name}.${process.pid}.${Date.now()}.${counter++}@finca.test`;
  const password = "Pradera2026!";
  const signUp = await client.auth.signUp({ email, password });
  if (signUp.error) throw signUp.error;
  const signIn = await client.auth.signInWithPassword({ email, password });
  if (signIn.error) throw signIn.error;
  return { client, userId: signIn.data.user.id, requests, offline };
}

/**
 * Proves the user's address the way its owner would: asks for a reset mail and follows its
 * link. Invitations bind only to proven addresses.
 */
export async function proveAddress(
  cloud: FarmCloud,
  user: FarmUser,
): Promise<void> {
  const { data } = await user.client.auth.getUser();
  const email = data.user!.email!;
  const { error } = await user.client.auth.resetPasswordForEmail(email);
  if (error) throw error;
  const mail = readdirSync(cloud.outbox)
    .filter((f) => f.endsWith(".eml"))
    .sort()
    .map((f) => readFileSync(join(cloud.outbox, f), "utf8"))
    .filter((text) => text.includes(`To: ${email}\r\n`))
    .at(-1);
  const link = mail?.match(/https?:\/\/\S+\/auth\/v1\/verify\?\S+/)?.[0];
  if (!link) throw new Error(`no reset mail to ${email}`);
  await fetch(link, { redirect: "manual" });
}
