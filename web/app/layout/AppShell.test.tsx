import { act, render, screen, within } from '@testing-library/react';
import { createMemoryHistory, RouterProvider } from '@tanstack/react-router';
import { beforeEach, expect, it, vi } from 'vitest';

interface Reply {
  data?: unknown;
  error?: unknown;
  count?: number;
}
type Handler = (calls: [string, unknown[]][]) => Reply;

// A database client answering by table or function name, recording every write.
const db = vi.hoisted(() => ({
  session: null as null | {
    access_token: string;
    refresh_token: string;
    user: { id: string; email: string };
  },
  listeners: [] as ((e: string, s: unknown) => void)[],
  tables: {} as Record<string, Handler>,
  writes: [] as { table: string; method: string; args: unknown[] }[],
}));

vi.mock('@/core/supabase', () => {
  const query = (table: string) => {
    const calls: [string, unknown[]][] = [];
    const chain: Record<string, unknown> = {};
    for (const m of [
      'select',
      'eq',
      'is',
      'order',
      'limit',
      'maybeSingle',
      'single',
      'in',
      'upsert',
      'insert',
      'update',
      'delete',
    ])
      chain[m] = (...args: unknown[]) => {
        calls.push([m, args]);
        if (['upsert', 'insert', 'update', 'delete'].includes(m)) db.writes.push({ table, method: m, args });
        return chain;
      };
    chain.then = (resolve: (r: Reply) => unknown, reject: (e: unknown) => unknown) => {
      try {
        return resolve({ data: null, error: null, ...(db.tables[table]?.(calls) ?? {}) });
      } catch (e) {
        return reject(e);
      }
    };
    return chain;
  };
  return {
    isCloudConfigured: true,
    supabase: {
      from: query,
      rpc: async (fn: string) => ({ data: null, error: null, ...(db.tables[`rpc:${fn}`]?.([]) ?? {}) }),
      auth: {
        getSession: async () => ({ data: { session: db.session }, error: null }),
        getUser: async () => ({ data: { user: db.session?.user ?? null }, error: null }),
        onAuthStateChange: (l: (e: string, s: unknown) => void) => {
          db.listeners.push(l);
          return { data: { subscription: { unsubscribe: () => {} } } };
        },
        signOut: async () => {
          db.listeners.forEach((l) => l('SIGNED_OUT', null));
          return { error: null };
        },
      },
    },
  };
});

// The layout is its own unit; its first import is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const { createAppRouter } = await import('../routes/router');
const { ThemeProvider } = await import('@/ui/theme');

const FARM = {
  id: 'h1',
  nombre: 'La Esperanza',
  is_default: true,
  user_id: 'u1',
  logo_url: null,
  use_custom_logo: false,
};

async function open(path: string) {
  const router = createAppRouter(createMemoryHistory({ initialEntries: [path] }));
  render(
    <ThemeProvider>
      <RouterProvider router={router} />
    </ThemeProvider>,
  );
  await act(async () => {});
}

const navLabels = () =>
  within(screen.getByTestId('sidebar'))
    .getAllByRole('button', { current: undefined })
    .map((b) => b.closest('[data-module]')?.getAttribute('data-module'))
    .filter(Boolean);

// The whole shell with its lazily loaded screens is mounted here; on a loaded machine the first
// import of a screen alone can take many seconds, so the bound for a hung test is wider, and a
// wait for a screen may take most of it.
vi.setConfig({ testTimeout: 120_000 });
const SCREEN_WAIT = { timeout: 100_000 };

beforeEach(() => {
  localStorage.clear();
  db.listeners = [];
  db.writes = [];
  db.session = { access_token: 'a', refresh_token: 'r', user: { id: 'u1', email: 'ana@finca.test' } };
  db.tables = {
    user_settings: () => ({ data: { first_run_complete: true, enabled_modules: ['sales', 'health'] } }),
    haciendas: () => ({ data: [FARM], count: 1 }),
    animals: () => ({ data: [], count: 0 }),
    'rpc:get_my_permissions': () => ({ data: [] }),
    'rpc:get_my_membership': () => ({ data: [] }),
  };
});

it.each(['/', '/sales', '/buyers'])('signed out, %s shows the sign-in screen', async (path) => {
  db.session = null;
  await open(path);
  expect(await screen.findByText('Bienvenido de nuevo')).not.toBeNull();
});

it('an owner sees the enabled modules plus the always-enabled ones, and signing out shows the sign-in screen', async () => {
  await open('/ceba');
  const layout = await screen.findByTestId('main-layout', {}, SCREEN_WAIT);
  expect(layout.querySelector('main')?.dataset.view).toBe('ceba');
  expect(navLabels()).toEqual([
    'sales',
    'health',
    'genealogy',
    'reproduction',
    'weaning',
    'supplies',
    'activities',
    'milk_weighing',
    'tracer',
  ]);
  // A module switched off in the selection still shows on its path to a role that may read it.
  expect(await screen.findByTestId('ceba-screen', {}, SCREEN_WAIT)).not.toBeNull();
  await act(async () =>
    within(screen.getByTestId('sidebar'))
      .getByRole('button', { name: /Finanzas/ })
      .click(),
  );
  await screen.findByText('Gestion Financiera', {}, SCREEN_WAIT);
  expect(layout.querySelector('main')?.dataset.view).toBe('sales');
  await act(async () => screen.getAllByRole('button', { name: 'Cerrar Sesión' })[0].click());
  expect(await screen.findByText('Bienvenido de nuevo')).not.toBeNull();
});

it('a member sees only what the role may read; another module path is refused', async () => {
  db.tables['rpc:get_my_membership'] = () => ({
    data: [{ account_id: 'a1', is_owner: false, role_name: 'Capataz', role_color: '#f97316' }],
  });
  db.tables['rpc:get_my_permissions'] = () => ({
    data: [{ code: 'health.read', module: 'health', action: 'read' }],
  });
  await open('/weaning');
  await screen.findByTestId('main-layout', {}, SCREEN_WAIT);
  expect(navLabels()).toEqual(['health']);
  expect(await screen.findByText('No tenés acceso a este módulo')).not.toBeNull();
});

it('a first-run owner without data gets the wizard', async () => {
  db.tables.user_settings = () => ({ data: null });
  db.tables.haciendas = () => ({ data: [], count: 0 });
  await open('/');
  expect(await screen.findByText('Nombre de tu finca')).not.toBeNull();
});

it('a settings row that cannot be read shows the error, no wizard, and writes nothing over it', async () => {
  db.tables.user_settings = () => ({
    error: { code: '57014', message: 'canceling statement due to statement timeout' },
  });
  db.tables.haciendas = () => ({ data: [], count: 0 });
  await open('/');
  await screen.findByTestId('main-layout', {}, SCREEN_WAIT);
  expect(screen.getByRole('alert').textContent).toContain('No se pudo leer tu configuración de módulos');
  expect(screen.queryByText('Nombre de tu finca')).toBeNull();
  expect(db.writes.filter((w) => w.table === 'user_settings')).toEqual([]);
});

it('unknown and malformed module ids in the row are kept out of the navigation without breaking it', async () => {
  db.tables.user_settings = () => ({
    data: { first_run_complete: true, enabled_modules: ['sales', 'no_such_module', 42, null] },
  });
  await open('/');
  await screen.findByTestId('main-layout', {}, SCREEN_WAIT);
  expect(navLabels()).toContain('sales');
  expect(navLabels()).not.toContain('no_such_module');
});
