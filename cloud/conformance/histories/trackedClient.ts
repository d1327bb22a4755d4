// A signed-in account whose client keeps every answer of the database API it receives and knows
// which requests are still out, so a test can wait until the page's fire-and-forget writes (an
// event logged after a save) have landed and judge each refusal by its HTTP status and text.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import type { FarmCloud } from "../farmCloud";

/** One answer of the tables or functions API. */
export interface ApiAnswer {
  method: string;
  /** The path after /rest/v1/ and the query, e.g. `rpc/exit_animals` or `animals?select=*`. */
  path: string;
  /** 0 when the request got no answer. */
  status: number;
  /** The error body of a 4xx or 5xx answer, or the network's error. */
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

export async function newTrackedUser(
  cloud: FarmCloud,
  name: string,
): Promise<TrackedUser> {
  const out = new Set<Promise<unknown>>();
  const track = <T>(work: Promise<T>): Promise<T> => {
    out.add(work);
    void work.finally(() => out.delete(work)).catch(() => undefined);
    return work;
  };
  let answers: ApiAnswer[] = [];
  const record = async (method: string, url: string, response: Response) => {
    const at = url.indexOf("/rest/v1/");
    if (at < 0) return;
    const answer: ApiAnswer = {
      method,
      path: url.slice(at + 9),
      status: response.status,
    };
    if (response.status >= 400) {
      try {
        answer.error = (await response.clone().json()) as ApiAnswer["error"];
      } catch {
        answer.error = { message: await response.clone().text() };
      }
    }
    answers.push(answer);
  };
  const trackedFetch: typeof fetch = (input, init) => {
    const url =
      typeof input === "string"
        ? input
        : input instanceof URL
          ? input.href
          : input.url;
    const method =
      init?.method ?? (input instanceof Request ? input.method : "GET");
    const request = (async () => {
      try {
        const response = await fetch(input, init);
        await record(method, url, response);
        return response;
      } catch (error) {
        // No answer at all: kept as status 0, so a read that swallows it is not taken as empty.
        if (url.includes("/rest/v1/"))
          answers.push({
            method,
            path: url.slice(url.indexOf("/rest/v1/") + 9),
            status: 0,
            error: { message: String(error) },
          });
        throw error;
      }
    })();
    return track(request);
  };
  const client = createClient(cloud.url, cloud.key, {
    auth: {
      persistSession: false,
      autoRefreshToken: false,
      detectSessionInUrl: false,
    },
    global: { fetch: trackedFetch },
  });
  const email = `${name}.${process.pid}.${Date.now()}.${accounts++}@historias.test`;
  const password = "Pradera2026!";
  const signUp = await client.auth.signUp({ email, password });
  if (signUp.error) throw signUp.error;
  const signIn = await client.auth.signInWithPassword({ email, password });
  if (signIn.error) throw signIn.error;
  // A write the page starts without awaiting it (an event logged after a save) first reads the
  // session, and only then sends its request: that read counts as work still out.
  const getSession = client.auth.getSession.bind(client.auth);
  client.auth.getSession = () => track(getSession());
  return {
    client,
    userId: signIn.data.user.id,
    takeAnswers: () => {
      const taken = answers;
      answers = [];
      return taken;
    },
    settle: async () => {
      // Work still out may start more (the session read, then the request): wait until a few
      // turns in a row start nothing.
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
