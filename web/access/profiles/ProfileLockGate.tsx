import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { Loader2 } from 'lucide-react';
import { useDevice } from '@/access/devices/deviceContext';
import { PinPad } from './PinPad';
import { ProfilePicker } from './ProfilePicker';
import { useActiveProfile } from './profileContext';
import { listProfiles, validateProfilePin, type ListedProfile, type PinCheckReply } from './profileService';
import { ProfileLockContext } from './ProfileLockButton';
import { failureText } from '@/ui/notices/failureText';

const ACTIVITY_EVENTS = ['mousedown', 'keydown', 'touchstart', 'pointerdown'] as const;

/** Locks the unlocked profile after `seconds` without a key, click or touch. */
function useAutoLock(seconds: number | null, lock: () => void) {
  useEffect(() => {
    if (seconds === null) return;
    let timer = setTimeout(lock, seconds * 1000);
    const restart = () => {
      clearTimeout(timer);
      timer = setTimeout(lock, seconds * 1000);
    };
    for (const name of ACTIVITY_EVENTS) document.addEventListener(name, restart, true);
    return () => {
      clearTimeout(timer);
      for (const name of ACTIVITY_EVENTS) document.removeEventListener(name, restart, true);
    };
  }, [seconds, lock]);
}

/** Stands in front of the application on a paired device until a profile's PIN unlocks it. */
export function ProfileLockGate({ children }: { children: ReactNode }) {
  const { device, clearDevice } = useDevice();
  const { activeProfile, setActiveProfile, lockProfile } = useActiveProfile();
  const [profiles, setProfiles] = useState<ListedProfile[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [chosen, setChosen] = useState<ListedProfile | null>(null);
  const kind = device?.deviceKind;
  const ownProfile = device?.profileId ?? null;

  useEffect(() => {
    if (!device) return;
    let live = true;
    setLoading(true);
    setLoadError(null);
    listProfiles().then(
      (list) => {
        if (!live) return;
        const mine = kind === 'personal' && ownProfile ? list.filter((p) => p.id === ownProfile) : list;
        setProfiles(mine);
        if (kind === 'personal' && mine.length === 1) setChosen(mine[0]);
        setLoading(false);
      },
      (cause: unknown) => {
        if (!live) return;
        setLoadError(failureText(cause, 'Error cargando perfiles'));
        setLoading(false);
      },
    );
    return () => {
      live = false;
    };
  }, [device, kind, ownProfile]);

  const lock = useCallback(() => {
    lockProfile();
    setChosen(null);
  }, [lockProfile]);
  useAutoLock(activeProfile ? (activeProfile.auto_lock_seconds ?? 120) : null, lock);

  const submit = useCallback(
    async (pin: string): Promise<PinCheckReply> => {
      if (!chosen) return { ok: false, error: 'profile_not_found' };
      try {
        const reply = await validateProfilePin(chosen.id, pin);
        if (reply.ok && reply.profile) {
          setActiveProfile({
            profile: reply.profile,
            haciendas: reply.haciendas ?? [],
            permissions: reply.permissions ?? [],
          });
        }
        return reply;
      } catch (cause) {
        return { ok: false, error: failureText(cause, 'Error de red') };
      }
    },
    [chosen, setActiveProfile],
  );

  const unpair = () => void clearDevice();

  if (activeProfile) {
    // The lock button sits in the header (ProfileLockButton), where it never lies over a control.
    return (
      <ProfileLockContext.Provider value={{ profile: activeProfile, lock }}>
        {children}
      </ProfileLockContext.Provider>
    );
  }
  if (loading && !chosen) {
    return (
      <div
        className="flex min-h-screen flex-col items-center justify-center gap-2 bg-surface-main text-content-dim"
        role="status"
      >
        <Loader2 size={40} className="animate-spin" aria-hidden="true" />
        <span>Cargando perfiles…</span>
      </div>
    );
  }
  if (loadError) {
    return (
      <div className="flex min-h-screen flex-col items-center justify-center gap-3 bg-surface-main p-6 text-center">
        <p className="text-lg font-bold text-content">No se pudieron cargar los perfiles</p>
        <p className="text-sm text-content-dim">{loadError}</p>
        <button type="button" className="btn btn-danger" onClick={unpair}>
          Desvincular dispositivo
        </button>
      </div>
    );
  }
  if (chosen) {
    return (
      <div className="flex min-h-screen items-center justify-center bg-surface-main">
        <PinPad
          key={chosen.id}
          profile={chosen}
          onSubmit={submit}
          onSuccess={() => {}}
          onCancel={kind === 'shared' ? () => setChosen(null) : undefined}
        />
      </div>
    );
  }
  return (
    <div className="flex min-h-screen flex-col items-center justify-center bg-surface-main">
      <ProfilePicker profiles={profiles} onSelect={setChosen} />
      <button type="button" className="mt-4 text-sm text-content-dim underline" onClick={unpair}>
        Desvincular este dispositivo
      </button>
    </div>
  );
}
