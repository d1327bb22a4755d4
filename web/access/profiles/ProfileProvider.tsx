import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { setStampProfileId } from '@/core/serviceContext';
import { ProfileContext, type ProfileContextValue, type ProfileUnlock } from './profileContext';

const NO_CODES: ReadonlySet<string> = new Set();

/** The unlocked local profile of this page; none until a PIN check unlocks one. */
export function ProfileProvider({ children }: { children: ReactNode }) {
  const [unlock, setUnlock] = useState<ProfileUnlock | null>(null);

  // Rows inserted from now on carry the unlocked profile's id, or none.
  useEffect(() => {
    setStampProfileId(unlock?.profile.id ?? null);
  }, [unlock]);
  useEffect(() => () => setStampProfileId(null), []);

  const setActiveProfile = useCallback((next: ProfileUnlock) => setUnlock(next), []);
  const lockProfile = useCallback(() => setUnlock(null), []);

  const value = useMemo<ProfileContextValue>(
    () => ({
      activeProfile: unlock?.profile ?? null,
      haciendas: unlock?.haciendas ?? [],
      permissions: unlock ? new Set(unlock.permissions) : NO_CODES,
      setActiveProfile,
      lockProfile,
      hasFilteredHaciendas: unlock !== null,
    }),
    [unlock, setActiveProfile, lockProfile],
  );
  return <ProfileContext.Provider value={value}>{children}</ProfileContext.Provider>;
}
