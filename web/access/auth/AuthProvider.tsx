import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import type { Session } from '@supabase/supabase-js';
import { isCloudConfigured, supabase } from '@/core/supabase';
import { AuthContext, type AuthState } from './authContext';
import { isUnreachableError } from './connectionError';

const INIT_GUARD_MS = 8_000;

/** Signs in with the tokens a sign-in link left at start-up; true when that gave a session. */
async function signInWithPendingTokens(
  isMounted: () => boolean,
  onSession: (s: Session, recovery: boolean) => void,
) {
  const pending = window.__pendingAuthTokens;
  if (!pending) return false;
  delete window.__pendingAuthTokens;
  try {
    const { data, error } = await supabase.auth.setSession({
      access_token: pending.access_token,
      refresh_token: pending.refresh_token,
    });
    if (error) {
      console.error('setSession from pending tokens failed:', error);
      return false;
    }
    if (data.session && isMounted()) onSession(data.session, pending.type === 'recovery');
    return true;
  } catch (err) {
    console.error('setSession exception:', err);
    return false;
  }
}

/**
 * The client keeps its session when the service cannot be reached at sign-out, so on a shared
 * computer without connection "Cerrar sesión" would do nothing. The session then ends on this
 * device at least; the service forgets it when its refresh token expires.
 */
async function endSessionHere(error: unknown) {
  console.error('Sign-out error:', error);
  if (!isUnreachableError(error)) return;
  const client = supabase.auth as unknown as { _removeSession?: () => Promise<void> };
  await client._removeSession?.();
}

export function AuthProvider({ children }: { children: ReactNode }) {
  const [session, setSession] = useState<Session | null>(null);
  const [loading, setLoading] = useState(true);
  const [isPasswordRecovery, setIsPasswordRecovery] = useState(false);

  useEffect(() => {
    if (!isCloudConfigured) {
      setLoading(false);
      return;
    }
    let mounted = true;
    const isMounted = () => mounted;

    const guard = window.setTimeout(() => {
      if (!mounted) return;
      console.warn('Auth init timeout. Rendering without active session.');
      setLoading(false);
    }, INIT_GUARD_MS);

    const { data: subscription } = supabase.auth.onAuthStateChange((event, next) => {
      if (!mounted) return;
      setSession(next ?? null);
      setLoading(false);
      if (event === 'PASSWORD_RECOVERY') setIsPasswordRecovery(true);
    });

    void (async () => {
      const signedIn = await signInWithPendingTokens(isMounted, (s, recovery) => {
        setSession(s);
        if (recovery) setIsPasswordRecovery(true);
      });
      if (!mounted) return;
      window.clearTimeout(guard);
      if (signedIn) {
        setLoading(false);
        return;
      }
      try {
        const { data, error } = await supabase.auth.getSession();
        if (error) console.error('Auth init error:', error);
        if (mounted) setSession(data.session ?? null);
      } catch (err) {
        console.error('Auth init error:', err);
      }
      if (mounted) setLoading(false);
    })();

    return () => {
      mounted = false;
      window.clearTimeout(guard);
      subscription.subscription.unsubscribe();
    };
  }, []);

  const signOut = useCallback(async () => {
    const { error } = await supabase.auth.signOut();
    if (error) await endSessionHere(error);
  }, []);
  const clearPasswordRecovery = useCallback(() => setIsPasswordRecovery(false), []);

  const value = useMemo<AuthState>(
    () => ({
      user: session?.user ?? null,
      session,
      loading,
      signOut,
      isPasswordRecovery,
      clearPasswordRecovery,
    }),
    [session, loading, signOut, isPasswordRecovery, clearPasswordRecovery],
  );

  return <AuthContext.Provider value={value}>{loading ? null : children}</AuthContext.Provider>;
}
