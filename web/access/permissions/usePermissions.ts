import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useAuth } from '../auth/useAuth';
import { useActiveProfile } from '../profiles/profileContext';
import { getMyMembership, getMyPermissions } from './accessService';
import { decideAccess, type AccessDecision, type LoadedAccess } from './permissionRule';
import type { MyMembership } from './permissionTypes';

/** Waits before the retries of a failed first load. */
export const PERMISSION_RETRY_DELAYS_MS = [1_000, 4_000, 10_000];

// The access functions are not deployed on this server: everyone counts as an owner.
const NOT_DEPLOYED = new Set(['42883', 'PGRST202']);

export interface PermissionsState extends AccessDecision {
  membership: MyMembership | null;
  loading: boolean;
  isProfileActive: boolean;
  refresh: () => void;
}

const EMPTY: LoadedAccess = { permissions: [], membership: null, loadError: false };

/** The signed-in user's rights. Each caller holds its own copy and its own retries. */
export function usePermissions(): PermissionsState {
  const { user } = useAuth();
  const { activeProfile, permissions: profileCodes } = useActiveProfile();
  const [loaded, setLoaded] = useState<LoadedAccess>(EMPTY);
  const [loading, setLoading] = useState(true);
  const succeeded = useRef(false);
  const retry = useRef<ReturnType<typeof setTimeout> | null>(null);
  const generation = useRef(0);
  const userId = user?.id ?? null;

  const cancelRetry = () => {
    if (retry.current !== null) clearTimeout(retry.current);
    retry.current = null;
  };

  const attempt = useCallback(
    async (n: number) => {
      if (n === 0) cancelRetry();
      const mine = ++generation.current;
      if (!userId) {
        succeeded.current = false;
        setLoaded(EMPTY);
        setLoading(false);
        return;
      }
      try {
        const [permissions, membership] = await Promise.all([getMyPermissions(), getMyMembership()]);
        if (mine !== generation.current) return;
        succeeded.current = true;
        setLoaded({ permissions, membership, loadError: false });
      } catch (error) {
        if (mine !== generation.current) return;
        const code = (error as { code?: string } | null)?.code ?? '';
        if (NOT_DEPLOYED.has(code)) {
          succeeded.current = true;
          setLoaded(EMPTY);
        } else if (!succeeded.current) {
          setLoaded({ permissions: [], membership: null, loadError: true });
          if (n < PERMISSION_RETRY_DELAYS_MS.length) {
            retry.current = setTimeout(() => {
              retry.current = null;
              void attempt(n + 1);
            }, PERMISSION_RETRY_DELAYS_MS[n]);
          }
        }
      }
      setLoading(false);
    },
    [userId],
  );

  useEffect(() => {
    succeeded.current = false;
    void attempt(0);
    const loads = generation;
    return () => {
      loads.current++;
      cancelRetry();
    };
  }, [attempt]);

  const refresh = useCallback(() => void attempt(0), [attempt]);

  return useMemo(() => {
    const profile = activeProfile ? { roleName: activeProfile.role_name, codes: profileCodes } : null;
    return {
      ...decideAccess(loaded, profile),
      membership: loaded.membership,
      loading,
      isProfileActive: activeProfile !== null,
      refresh,
    };
  }, [loaded, loading, activeProfile, profileCodes, refresh]);
}
