import { describe, expect, it, vi } from 'vitest';
import { cleanUpServiceWorkers } from './serviceWorkerCleanup';

function environment({ controlled, desktop }: { controlled: boolean; desktop: boolean }) {
  const events = new EventTarget();
  const registration = { unregister: vi.fn(async () => true) };
  const serviceWorker = {
    controller: controlled ? {} : null,
    getRegistrations: vi.fn(async () => [registration, registration]),
    addEventListener: events.addEventListener.bind(events),
  } as unknown as ServiceWorkerContainer;
  const caches = {
    keys: vi.fn(async () => ['a', 'b']),
    delete: vi.fn(async () => true),
  } as unknown as CacheStorage;
  const reload = vi.fn();
  return { env: { serviceWorker, caches, reload, desktop }, registration, caches, reload, events };
}

describe('service-worker clean-up', () => {
  it.each([
    [true, 1],
    [false, 0],
  ])(
    'on the desktop (controlled %s) unregisters all, empties the caches and reloads %i time(s)',
    async (controlled, reloads) => {
      const t = environment({ controlled, desktop: true });
      await cleanUpServiceWorkers(t.env);
      expect(t.registration.unregister).toHaveBeenCalledTimes(2);
      expect(t.caches.delete).toHaveBeenCalledTimes(2);
      t.events.dispatchEvent(new Event('controllerchange'));
      expect(t.reload).toHaveBeenCalledTimes(reloads);
    },
  );

  it('in a browser unregisters nothing, but a controller change after a controlled load reloads once', async () => {
    const t = environment({ controlled: true, desktop: false });
    await cleanUpServiceWorkers(t.env);
    expect(t.registration.unregister).not.toHaveBeenCalled();
    t.events.dispatchEvent(new Event('controllerchange'));
    t.events.dispatchEvent(new Event('controllerchange'));
    expect(t.reload).toHaveBeenCalledOnce();
  });

  it('a failing clean-up ends quietly', async () => {
    const t = environment({ controlled: true, desktop: true });
    vi.mocked(t.env.serviceWorker.getRegistrations).mockRejectedValue(new Error('denied'));
    await expect(cleanUpServiceWorkers(t.env)).resolves.toBeUndefined();
    expect(t.reload).not.toHaveBeenCalled();
  });
});
