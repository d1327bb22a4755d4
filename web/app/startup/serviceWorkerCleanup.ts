import { isDesktopShell } from '@/platform/bridge/isDesktopShell';

interface CleanupEnvironment {
  serviceWorker?: ServiceWorkerContainer;
  caches?: CacheStorage;
  reload: () => void;
  desktop: boolean;
}

/**
 * Removes service workers and cached responses an earlier page left on the desktop shell's origin,
 * reloading once when one of them controlled this load. The page registers none of its own.
 */
export async function cleanUpServiceWorkers(env: CleanupEnvironment): Promise<void> {
  const sw = env.serviceWorker;
  if (!sw) return;
  const controlledAtLoad = Boolean(sw.controller);
  let reloadAsked = false;
  const reloadOnce = () => {
    if (reloadAsked) return;
    reloadAsked = true;
    env.reload();
  };
  sw.addEventListener('controllerchange', () => {
    if (controlledAtLoad) reloadOnce();
  });
  if (!env.desktop) return;
  try {
    const registrations = await sw.getRegistrations();
    const results = await Promise.all(registrations.map((r) => r.unregister()));
    if (env.caches) {
      const names = await env.caches.keys();
      await Promise.all(names.map((name) => env.caches!.delete(name)));
    }
    if (controlledAtLoad && results.some(Boolean)) reloadOnce();
  } catch {
    // A failed clean-up leaves the page as mounted.
  }
}

export function startServiceWorkerCleanup(): void {
  void cleanUpServiceWorkers({
    serviceWorker: 'serviceWorker' in navigator ? navigator.serviceWorker : undefined,
    caches: 'caches' in window ? window.caches : undefined,
    reload: () => window.location.reload(),
    desktop: isDesktopShell(),
  });
}
