import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { AuthContext, SIGNED_OUT_DEFAULT } from '../auth/authContext';
import { ProfileContext, type ProfileContextValue } from '../profiles/profileContext';

const server = vi.hoisted(() => ({
  permissions: vi.fn(),
  membership: vi.fn(),
}));
vi.mock('./accessService', async (original) => ({
  ...(await original<typeof import('./accessService')>()),
  getMyPermissions: server.permissions,
  getMyMembership: server.membership,
}));
vi.mock('@/core/supabase', () => ({ supabase: {} }));

const { usePermissions } = await import('./usePermissions');

let profile: ProfileContextValue;
const user = { id: 'u1' } as never;

function wrapper({ children }: { children: ReactNode }) {
  return (
    <AuthContext.Provider value={{ ...SIGNED_OUT_DEFAULT, loading: false, user }}>
      <ProfileContext.Provider value={profile}>{children}</ProfileContext.Provider>
    </AuthContext.Provider>
  );
}

const MEMBER = { account_id: 'a1', is_owner: false, role_name: 'Capataz', role_color: '#f97316' };
const INVENTORY_READ = { code: 'inventory.read', module: 'inventory', action: 'read' };

beforeEach(() => {
  vi.useFakeTimers();
  server.permissions.mockReset();
  server.membership.mockReset();
  profile = {
    activeProfile: null,
    haciendas: [],
    permissions: new Set(),
    setActiveProfile: () => {},
    lockProfile: () => {},
    hasFilteredHaciendas: false,
  };
});
afterEach(() => vi.useRealTimers());

const settle = () => act(async () => {});

it.each(['PGRST202', '42883'])('functions not deployed (%s): full access as an owner', async (code) => {
  server.permissions.mockRejectedValue({ code, message: 'Could not find the function' });
  server.membership.mockRejectedValue({ code, message: 'Could not find the function' });
  const { result } = renderHook(() => usePermissions(), { wrapper });
  await settle();
  expect(result.current.loading).toBe(false);
  expect(result.current.isOwner).toBe(true);
  expect(result.current.canModule('weaning', 'read')).toBe(true);
  await act(async () => vi.advanceTimersByTime(20_000));
  expect(server.permissions).toHaveBeenCalledTimes(1);
});

it('a server error refuses everything and retries after 1, 4 and 10 seconds, then stops', async () => {
  server.permissions.mockRejectedValue({ code: '500', message: 'boom' });
  server.membership.mockResolvedValue(MEMBER);
  const { result } = renderHook(() => usePermissions(), { wrapper });
  await settle();
  expect(result.current.canModule('sales', 'read')).toBe(false);
  expect(result.current.isOwner).toBe(false);
  const calls = () => server.permissions.mock.calls.length;
  for (const [wait, expected] of [
    [999, 1],
    [1, 2],
    [3_999, 2],
    [1, 3],
    [9_999, 3],
    [1, 4],
    [60_000, 4],
  ]) {
    await act(async () => vi.advanceTimersByTime(wait));
    expect(calls()).toBe(expected);
  }
  expect(result.current.can('sales.read')).toBe(false);
});

it('a retry that succeeds restores the rule; a later failure keeps what was loaded', async () => {
  server.permissions
    .mockRejectedValueOnce(new TypeError('Failed to fetch'))
    .mockResolvedValue([INVENTORY_READ]);
  server.membership.mockResolvedValue(MEMBER);
  const { result } = renderHook(() => usePermissions(), { wrapper });
  await settle();
  expect(result.current.canModule('inventory', 'read')).toBe(false);
  await act(async () => vi.advanceTimersByTime(1_000));
  expect(result.current.canModule('inventory', 'read')).toBe(true);
  expect(result.current.canModule('inventory', 'write')).toBe(false);
  expect(result.current.role).toBe('Capataz');
  server.permissions.mockRejectedValue({ code: '500' });
  await act(async () => result.current.refresh());
  expect(result.current.canModule('inventory', 'read')).toBe(true);
});

it('an unlocked profile decides by its own codes and never counts as owner', async () => {
  server.permissions.mockResolvedValue([]);
  server.membership.mockResolvedValue({ ...MEMBER, is_owner: true });
  profile = {
    ...profile,
    activeProfile: { id: 'p1', display_name: 'Luis', avatar_color: '#10b981', role_name: 'Ordeñador' },
    permissions: new Set(['module.sales.read', 'health.write']),
  };
  const { result } = renderHook(() => usePermissions(), { wrapper });
  await settle();
  expect(result.current.isOwner).toBe(false);
  expect(result.current.canModule('sales', 'read')).toBe(true);
  expect(result.current.canModule('weaning', 'read')).toBe(false);
  expect(result.current.can('health.write')).toBe(true);
  expect(result.current.permissions).toContainEqual({
    code: 'health.write',
    module: 'health',
    action: 'write',
  });
  expect(result.current.role).toBe('Ordeñador');
});
