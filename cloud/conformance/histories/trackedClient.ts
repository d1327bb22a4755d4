// A signed-in account whose client keeps every answer of the database API it receives and knows
// which requests are still out, so a test can wait until the page's fire-and-forget writes (an
// event logged after a save) have landed and judge each refusal by its HTTP status and text.
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import type { FarmCloud } from '../farmCloud';

/** One answer of the tables or functions API. */
export interface ApiAnswer {
  method: string;
  /** The path after /rest/v1/ and the query, e.g. `rpc/exit_animals` or `animals?select=*`. */
  path: string;
  status: number;
  /** The error body of a 4xx or 5xx answer. */
  error?: { code?: string; message?: string };
}

export interface TrackedUser {
  client: SupabaseClient;
  userId: string;
  /** Answers since the last `takeAnswers`. */
  takeAnswers: () => ApiAnswer[];
  /** Resolves once no request is out and none started while waiting. */
  settle: () => Promise<void>;
}

let accounts = 0;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export async function newTrackedUser(cloud: FarmCloud, name: string): Promise<TrackedUser> {
  const out = new Set<Promise<unknown>>();
  let answers: ApiAnswer[] = [];
  const record = async (method: string, url: string, response: Response) => {
    const at = url.indexOf('/rest/v1/');
    if (at < 0) return;
    const answer: ApiAnswer = { method, path: url.slice(at + 9), status: response.status };
    if (response.status >= 400) {
      try {
        answer.error = (await response.clone().json()) as ApiAnswer['error'];
      } catch {
        answer.error = { message: await response.clone().text() };
      }
    }
    answers.push(answer);
  };
  const trackedFetch: typeof fetch = (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    const method = init?.method ?? (input instanceof Request ? input.method : 'GET');
    const request = (async () => {
      const response = await fetch(input, init);
      await record(method, url, response);
      return response;
    })();
    out.add(request);
    void request.finally(() => out.delete(request)).catch(() => undefined);
    return request;
  };
  const client = createClient(cloud.url, cloud.key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    global: { fetch: trackedFetch },
  });
  const email = `${name}.${process.pid}.${Date.now()}.${accounts++}@historias.test`;
  const password = 'Pradera2026!';
  const signUp = await client.auth.signUp({ email, password });
  if (signUp.error) throw signUp.error;
  const signIn = await client.auth.signInWithPassword({ email, password });
  if (signIn.error) throw signIn.error;
  return {
    client,
    userId: signIn.data.user.id,
    takeAnswers: () => {
      const taken = answers;
      answers = [];
      return taken;
    },
    settle: async () => {
      // A write the page starts without awaiting it begins a few turns after the call returns
      // (it reads the session first): wait until several turns in a row start nothing.
      for (let quiet = 0; quiet < 3;) {
        if (out.size > 0) {
          await Promise.allSettled([...out]);
          quiet = 0;
        } else {
          await nextTurn();
          quiet += 1;
        }
      }
    },
  };
}
