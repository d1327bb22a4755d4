import { act, render, screen } from '@testing-library/react';
import { createMemoryHistory, RouterProvider } from '@tanstack/react-router';
import { beforeEach, expect, it, vi } from 'vitest';

const auth = vi.hoisted(() => ({
  session: null as unknown,
  listeners: [] as ((e: string, s: unknown) => void)[],
}));
vi.mock('../../core/supabase', () => ({
  isCloudConfigured: true,
  supabase: {
    auth: {
      getSession: async () => ({ data: { session: auth.session }, error: null }),
      onAuthStateChange: (l: (e: string, s: unknown) => void) => {
        auth.listeners.push(l);
        return { data: { subscription: { unsubscribe: () => {} } } };
      },
      signOut: async () => {
        auth.listeners.forEach((l) => l('SIGNED_OUT', null));
        return { error: null };
      },
    },
  },
}));

const { createAppRouter } = await import('./router');
const { ThemeProvider } = await import('../theme');

// The screens load lazily; a busy machine may take a while to compile them the first time.
const LAZY = { timeout: 10_000 };

async function open(path: string) {
  const router = createAppRouter(createMemoryHistory({ initialEntries: [path] }));
  render(
    <ThemeProvider>
      <RouterProvider router={router} />
    </ThemeProvider>,
  );
  await act(async () => {});
}

beforeEach(() => {
  window.scrollTo = () => {};
  auth.session = null;
  auth.listeners = [];
});

it.each(['/', '/sales', '/buyers'])(
  'signed out, %s shows the sign-in screen',
  async (path) => {
    await open(path);
    expect(await screen.findByText('Bienvenido de nuevo', {}, LAZY)).not.toBeNull();
  },
  20_000,
);

it('a stored session opens the layout on the path; signing out shows the sign-in screen', async () => {
  auth.session = { access_token: 'a', refresh_token: 'r', user: { id: 'u1', email: 'ana@finca.test' } };
  await open('/ceba');
  const layout = await screen.findByTestId('main-layout', {}, LAZY);
  expect(layout.querySelector('main')?.dataset.view).toBe('ceba');
  await act(async () => screen.getByText('Cerrar sesión').click());
  expect(await screen.findByText('Bienvenido de nuevo', {}, LAZY)).not.toBeNull();
}, 20_000);
