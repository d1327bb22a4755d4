import { vi } from 'vitest';

type Listener = (event: string, session: unknown) => void;

/** A stand-in for the cloud client's account API, for the tests of this folder. */
export function fakeAuth() {
  const listeners: Listener[] = [];
  return {
    listeners,
    emit: (event: string, session: unknown) => listeners.forEach((l) => l(event, session)),
    setSession: vi.fn(),
    getSession: vi.fn(async () => ({ data: { session: null }, error: null })),
    onAuthStateChange: vi.fn((l: Listener) => {
      listeners.push(l);
      return { data: { subscription: { unsubscribe: vi.fn() } } };
    }),
    signOut: vi.fn(async () => ({ error: null })),
    signInWithPassword: vi.fn(),
    signUp: vi.fn(),
    resetPasswordForEmail: vi.fn(),
    updateUser: vi.fn(),
  };
}

export const session = (id: string, email = `${id}@finca.test`) => ({
  access_token: `at-${id}`,
  refresh_token: `rt-${id}`,
  user: { id, email },
});

/** The fake the mocked cloud client hands out; each test puts a fresh one in `current`. */
export const auth = { current: null as unknown as ReturnType<typeof fakeAuth> };

/** Stands in for `core/supabase`: `vi.mock('@/core/supabase', async () => (await import('./testCloud')).cloudModule)`. */
export const cloudModule = {
  isCloudConfigured: true,
  supabase: {
    get auth() {
      return auth.current;
    },
  },
};
