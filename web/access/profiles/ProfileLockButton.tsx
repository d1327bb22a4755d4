import { createContext, useContext } from 'react';
import { LogOut } from 'lucide-react';
import type { LocalProfile } from './profileContext';

interface ProfileLock {
  profile: LocalProfile;
  lock: () => void;
}

/** The unlocked profile of a paired device and the way to lock it again, for the header's button. */
export const ProfileLockContext = createContext<ProfileLock | null>(null);

/** Locks the device's unlocked profile at once; nothing where no profile is unlocked. */
export function ProfileLockButton() {
  const current = useContext(ProfileLockContext);
  if (!current) return null;
  return (
    <button
      type="button"
      aria-label="Cambiar de perfil"
      title={`${current.profile.display_name} — tap para bloquear`}
      className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full text-white shadow"
      style={{ backgroundColor: current.profile.avatar_color }}
      onClick={current.lock}
    >
      <LogOut size={16} aria-hidden="true" />
    </button>
  );
}
