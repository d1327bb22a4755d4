import { useEffect } from 'react';
import { useAuth } from '@/access/auth';
import { DevicePairingScreen, tokenHasDevice, useDevice } from '@/access/devices';
import { supabase } from '@/core/supabase';
import { ProfileLockGate } from '@/access/profiles/ProfileLockGate';
import { AppShell } from './AppShell';
import { FullScreenSpinner } from './FullScreenSpinner';

function pairingCode(): string {
  try {
    return new URLSearchParams(window.location.search).get('pair')?.trim() ?? '';
  } catch {
    return '';
  }
}

/** Starts the application anew at the root, without the pairing code. */
const restartAtRoot = () => window.location.assign('/');

/** Chooses between pairing, the paired-device branches and the shell. */
export function AppGate() {
  const { device, checked, isResuming, resumeError, refreshFromStorage, clearDevice } = useDevice();
  const { session } = useAuth();
  // A paired device's session never reaches the shell without its lock: with no device held here
  // (its secret missing or unreadable) it is signed out.
  const orphan = checked && !isResuming && device === null && tokenHasDevice(session?.access_token);
  useEffect(() => {
    if (orphan) void supabase.auth.signOut();
  }, [orphan]);
  if (isResuming || !checked || orphan) return <FullScreenSpinner />;
  const code = pairingCode();
  if (code && device === null) {
    return <DevicePairingScreen code={code} onSuccess={restartAtRoot} onCancel={restartAtRoot} />;
  }
  if (device === undefined) {
    return (
      <div className="flex min-h-screen flex-col items-center justify-center gap-3 bg-surface-main p-6 text-center text-content">
        <p className="text-lg font-bold">No se pudo abrir la sesión de este dispositivo</p>
        <p role="alert" className="text-sm text-content-dim">
          {resumeError}
        </p>
        <div className="flex gap-2">
          <button type="button" className="btn btn-primary" onClick={() => void refreshFromStorage()}>
            Reintentar
          </button>
          <button type="button" className="btn btn-ghost" onClick={() => void clearDevice()}>
            Desvincular dispositivo
          </button>
        </div>
      </div>
    );
  }
  if (device) {
    return (
      <ProfileLockGate>
        <AppShell />
      </ProfileLockGate>
    );
  }
  return <AppShell />;
}
