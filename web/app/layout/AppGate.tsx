import { useDevice } from '@/access/devices';
import { AppShell } from './AppShell';
import { FullScreenSpinner } from './FullScreenSpinner';

/** Chooses between the paired-device branches and the shell. */
export function AppGate() {
  const { device, checked, isResuming, resumeError } = useDevice();
  if (isResuming || !checked) return <FullScreenSpinner />;
  if (resumeError && device) {
    return (
      <div className="flex min-h-screen items-center justify-center bg-surface-main p-6 text-center text-content">
        <p role="alert">{resumeError}</p>
      </div>
    );
  }
  return <AppShell />;
}
