import { lazy, Suspense } from 'react';
import { useAuth } from '@/access/auth';
import { tokenHasDevice } from '@/access/devices/DeviceProvider';
import { useDevice } from '@/access/devices/deviceContext';
import { AppShell } from './AppShell';
import { FullScreenSpinner } from './FullScreenSpinner';

// Only a paired device, or one being paired, needs these: the sign-in screen loads without them.
const DevicePairingScreen = lazy(() =>
  import('@/access/devices/DevicePairingScreen').then((m) => ({ default: m.DevicePairingScreen })),
);
const ProfileLockGate = lazy(() =>
  import('@/access/profiles/ProfileLockGate').then((m) => ({ default: m.ProfileLockGate })),
);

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
  // A paired device's session never reaches the shell without its lock. The device provider signs
  // out such a session before it reports the check done; until the sign-out shows here, wait.
  const orphan = checked && !isResuming && device === null && tokenHasDevice(session?.access_token);
  if (isResuming || !checked || orphan) return <FullScreenSpinner />;
  const code = pairingCode();
  if (code && device === null) {
    return (
      <Suspense fallback={<FullScreenSpinner />}>
        <DevicePairingScreen code={code} onSuccess={restartAtRoot} onCancel={restartAtRoot} />
      </Suspense>
    );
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
      <Suspense fallback={<FullScreenSpinner />}>
        <ProfileLockGate>
          <AppShell />
        </ProfileLockGate>
      </Suspense>
    );
  }
  return <AppShell />;
}
