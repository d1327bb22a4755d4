import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { supabase } from '@/core/supabase';
import { DeviceContext, type DeviceContextValue, type PairedDevice } from './deviceContext';
import { deviceFingerprint } from './deviceFingerprint';
import { resumeDevice } from './deviceService';
import { clearDeviceSecret, DEVICE_SECRET_KEY, readDeviceSecret } from './deviceStorage';
import { failureText } from '@/ui/notices/failureText';

/** Whether an access token was minted for a paired device (it carries `device_id`). */
export function tokenHasDevice(accessToken: string | undefined): boolean {
  const payload = accessToken?.split('.')[1];
  if (!payload) return false;
  try {
    const json = atob(payload.replace(/-/g, '+').replace(/_/g, '/'));
    return Boolean((JSON.parse(json) as { device_id?: unknown }).device_id);
  } catch {
    return false;
  }
}

/** A device session with no device held here would reach the shell without its lock: end it. */
async function endOrphanDeviceSession(): Promise<void> {
  const { data } = await supabase.auth.getSession();
  if (tokenHasDevice(data.session?.access_token)) await supabase.auth.signOut();
}

/** The paired device of this page: resumed from the stored secret when the page starts. */
export function DeviceProvider({ children }: { children: ReactNode }) {
  const [device, setDevice] = useState<PairedDevice | null | undefined>(undefined);
  const [checked, setChecked] = useState(false);
  const [isResuming, setIsResuming] = useState(false);
  const [resumeError, setResumeError] = useState<string | null>(null);
  const alive = useRef(true);

  const refreshFromStorage = useCallback(async () => {
    const secret = await readDeviceSecret();
    if (!secret) {
      await endOrphanDeviceSession().catch(() => {});
      if (!alive.current) return;
      setDevice(null);
      setChecked(true);
      return;
    }
    setIsResuming(true);
    setResumeError(null);
    setChecked(true);
    try {
      const reply = await resumeDevice(secret, await deviceFingerprint());
      const { error } = await supabase.auth.setSession({
        access_token: reply.session.access_token,
        refresh_token: reply.session.refresh_token,
      });
      if (error) throw new Error(error.message);
      if (!alive.current) return;
      setDevice({
        deviceId: reply.device_id,
        accountId: reply.account_id,
        deviceKind: reply.device_kind,
        profileId: reply.profile_id ?? null,
      });
    } catch (cause) {
      const text = (cause as Error)?.message || 'Error desconocido';
      if (!alive.current) return;
      setResumeError(
        failureText(cause, 'No se pudo reanudar la sesión de este dispositivo. Vuelve a intentarlo.'),
      );
      if (text.includes('device_not_found') || text.includes('revoked')) {
        await clearDeviceSecret();
        await supabase.auth.signOut().catch(() => {});
        setDevice(null);
      } else {
        setDevice(undefined);
      }
    } finally {
      if (alive.current) setIsResuming(false);
    }
  }, []);

  const clearDevice = useCallback(async () => {
    await clearDeviceSecret();
    await supabase.auth.signOut().catch(() => {});
    setResumeError(null);
    setDevice(null);
  }, []);

  useEffect(() => {
    alive.current = true;
    void refreshFromStorage();
    // Another tab of this browser paired it or let it go: its session reaches this tab too, so
    // take the stored device again (resumed behind its lock, or none and signed out).
    const onStorage = (event: StorageEvent) => {
      if (event.key === DEVICE_SECRET_KEY || event.key === null) void refreshFromStorage();
    };
    window.addEventListener('storage', onStorage);
    return () => {
      alive.current = false;
      window.removeEventListener('storage', onStorage);
    };
  }, [refreshFromStorage]);

  const value = useMemo<DeviceContextValue>(
    () => ({ device, checked, isResuming, resumeError, refreshFromStorage, clearDevice }),
    [device, checked, isResuming, resumeError, refreshFromStorage, clearDevice],
  );
  return <DeviceContext.Provider value={value}>{children}</DeviceContext.Provider>;
}
