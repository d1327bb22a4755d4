import { fileURLToPath } from 'node:url';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';
import { verifyLink, waitForMail } from '../harness/outbox';

export type FarmHarness = HarnessPage<RunningCloud>;

/** Builds the farm harness page against its own throwaway cloud and serves it on 127.0.0.1. */
export function startFarmHarness(): Promise<FarmHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}

let counter = 0;

/** A confirmed account of the harness's cloud, and a Node client signed in as it. */
export async function confirmedAccount(
  cloud: RunningCloud,
  name: string,
): Promise<{ email: string; password: string; client: SupabaseClient; userId: string }> {
  const email = `${name}.${process.pid}.${Date.now()}.${counter++}@finca.test`;
  const password = 'Pradera2026!';
  const client = createClient(cloud.url, cloud.key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
  });
  const signUp = await client.auth.signUp({ email, password });
  if (signUp.error) throw signUp.error;
  if (!signUp.data.session) {
    const mail = await waitForMail(cloud.outbox, email, 'Confirma');
    await fetch(verifyLink(mail), { redirect: 'manual' });
  }
  const signIn = await client.auth.signInWithPassword({ email, password });
  if (signIn.error) throw signIn.error;
  return { email, password, client, userId: signIn.data.user.id };
}
