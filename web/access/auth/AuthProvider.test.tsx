import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { auth, fakeAuth, session } from '../testing/testCloud';

vi.mock('@/core/supabase', async () => (await import('../testing/testCloud')).cloudModule);

const { AuthProvider } = await import('./AuthProvider');
const { useAuth } = await import('./useAuth');

function Probe() {
  const { user, isPasswordRecovery } = useAuth();
  return <p data-testid="probe">{`${user?.email ?? 'nadie'}|${isPasswordRecovery}`}</p>;
}

const mount = async () => {
  render(
    <AuthProvider>
      <Probe />
    </AuthProvider>,
  );
  await act(async () => {});
};
const probe = () => screen.queryByTestId('probe')?.textContent;

beforeEach(() => {
  auth.current = fakeAuth();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  delete window.__pendingAuthTokens;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('AuthProvider', () => {
  it('restores a stored session without showing the signed-out state', async () => {
    auth.current.getSession.mockResolvedValue({ data: { session: session('u1') }, error: null } as never);
    await mount();
    expect(probe()).toBe('u1@finca.test|false');
  });

  it.each([
    ['recovery', 'true'],
    ['invite', 'false'],
  ])('a %s link signs in with its tokens (recovery flag %s) and is used once', async (type, flag) => {
    window.__pendingAuthTokens = { access_token: 'a', refresh_token: 'r', type };
    auth.current.setSession.mockResolvedValue({ data: { session: session('u2') }, error: null });
    await mount();
    expect(auth.current.setSession).toHaveBeenCalledWith({ access_token: 'a', refresh_token: 'r' });
    expect(auth.current.getSession).not.toHaveBeenCalled();
    expect(window.__pendingAuthTokens).toBeUndefined();
    expect(probe()).toBe(`u2@finca.test|${flag}`);
  });

  it('an expired link falls back to the stored session', async () => {
    window.__pendingAuthTokens = { access_token: 'a', refresh_token: 'r', type: 'recovery' };
    auth.current.setSession.mockResolvedValue({ data: { session: null }, error: new Error('expired') });
    auth.current.getSession.mockResolvedValue({ data: { session: session('u3') }, error: null } as never);
    await mount();
    expect(probe()).toBe('u3@finca.test|false');
    expect(console.error).toHaveBeenCalledWith('setSession from pending tokens failed:', expect.any(Error));
  });

  it('renders without a session after 8 s of a hanging link, and a later success still signs in', async () => {
    vi.useFakeTimers();
    window.__pendingAuthTokens = { access_token: 'a', refresh_token: 'r', type: null };
    auth.current.setSession.mockReturnValue(new Promise(() => {}));
    await mount();
    expect(probe()).toBeUndefined();
    await act(async () => void vi.advanceTimersByTime(8000));
    expect(probe()).toBe('nadie|false');
    act(() => auth.current.emit('SIGNED_IN', session('u4')));
    expect(probe()).toBe('u4@finca.test|false');
  });

  it('signing out while the cloud is unreachable still ends the session on this device', async () => {
    auth.current.getSession.mockResolvedValue({ data: { session: session('u6') }, error: null } as never);
    const failure = Object.assign(new Error('Failed to fetch'), { name: 'AuthRetryableFetchError' });
    auth.current.signOut.mockResolvedValue({ error: failure } as never);
    const removeSession = vi.fn(async () => auth.current.emit('SIGNED_OUT', null));
    Object.assign(auth.current, { _removeSession: removeSession });
    let signOut!: () => Promise<void>;
    function Grab() {
      signOut = useAuth().signOut;
      return null;
    }
    render(
      <AuthProvider>
        <Probe />
        <Grab />
      </AuthProvider>,
    );
    await act(async () => {});
    expect(probe()).toBe('u6@finca.test|false');
    await act(() => signOut());
    expect(removeSession).toHaveBeenCalledOnce();
    expect(probe()).toBe('nadie|false');
  });

  it('follows the listener: recovery event sets the flag, sign-out clears the user', async () => {
    await mount();
    act(() => auth.current.emit('PASSWORD_RECOVERY', session('u5')));
    expect(probe()).toBe('u5@finca.test|true');
    act(() => auth.current.emit('SIGNED_OUT', null));
    expect(probe()).toBe('nadie|true');
  });
});
