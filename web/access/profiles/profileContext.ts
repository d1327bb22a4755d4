import { createContext, useContext } from 'react';

/** A local profile as the PIN check returns it; only what the shell reads. */
export interface LocalProfile {
  id: string;
  display_name: string;
  avatar_color: string;
  role_name: string;
  role_color?: string | null;
  auto_lock_seconds?: number;
}

export interface ProfileUnlock {
  profile: LocalProfile;
  haciendas: { id: string }[];
  permissions: Iterable<string>;
}

export interface ProfileContextValue {
  activeProfile: LocalProfile | null;
  haciendas: { id: string }[];
  permissions: ReadonlySet<string>;
  setActiveProfile: (unlock: ProfileUnlock) => void;
  lockProfile: () => void;
  hasFilteredHaciendas: boolean;
}

export const ProfileContext = createContext<ProfileContextValue | null>(null);

export function useActiveProfile(): ProfileContextValue {
  const value = useContext(ProfileContext);
  if (!value) throw new Error('useActiveProfile must be used inside <ProfileProvider>');
  return value;
}
