import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { DeviceContext, type DeviceContextValue } from '@/access/devices/deviceContext';
import type { ListedProfile } from './profileService';

const service = vi.hoisted(() => ({
  listProfiles: vi.fn(),
  validateProfilePin: vi.fn(),
}));
vi.mock('./profileService', () => service);
vi.mock('@/core/serviceContext', () => ({ setStampProfileId: () => {} }));

const { ProfileLockGate } = await import('./ProfileLockGate');
const { ProfileLockButton } = await import('./ProfileLockButton');
const { ProfileProvider } = await import('./ProfileProvider');

const profile = (id: string, name: string): ListedProfile => ({
  id,
  display_name: name,
  avatar_color: '#10b981',
  role_name: 'Capataz',
  hacienda_count: 1,
  pin_locked_until: null,
  auto_lock_seconds: 60,
});
const pedro = profile('p1', 'Pedro');
const rosa = profile('p2', 'Rosa');

beforeEach(() => {
  vi.useFakeTimers();
  service.listProfiles.mockResolvedValue([pedro, rosa]);
  service.validateProfilePin.mockImplementation(async (id: string) => ({
    ok: true,
    profile: { ...(id === 'p1' ? pedro : rosa) },
    haciendas: [{ id: 'h1' }],
    permissions: ['module.health.read'],
  }));
});
afterEach(() => vi.useRealTimers());

function gate(kind: 'shared' | 'personal') {
  const device: DeviceContextValue = {
    device: {
      deviceId: 'd1',
      accountId: 'a1',
      deviceKind: kind,
      profileId: kind === 'personal' ? 'p1' : null,
    },
    checked: true,
    isResuming: false,
    resumeError: null,
    refreshFromStorage: async () => {},
    clearDevice: vi.fn(async () => {}),
  };
  render(
    <DeviceContext.Provider value={device}>
      <ProfileProvider>
        <ProfileLockGate>
          <p>la finca</p>
          <ProfileLockButton />
        </ProfileLockGate>
      </ProfileProvider>
    </DeviceContext.Provider>,
  );
  return device;
}

const flush = async (ms: number) => {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
};
const typePin = async () => {
  for (const key of ['1', '2', '3', '4', '5', '6']) act(() => void fireEvent.keyDown(document, { key }));
  await flush(80);
};

it('a personal device goes straight to its pad without cancel; after auto-lock it shows the picker', async () => {
  gate('personal');
  await flush(0);
  expect(screen.getByRole('heading', { name: 'Pedro' })).toBeTruthy();
  expect((screen.getByRole('button', { name: 'Cancelar' }) as HTMLButtonElement).disabled).toBe(true);
  await typePin();
  expect(screen.getByText('la finca')).toBeTruthy();
  await flush(60_000);
  expect(screen.queryByText('la finca')).toBeNull();
  expect(screen.getByRole('button', { name: 'Pedro' })).toBeTruthy();
  expect(screen.queryByRole('button', { name: 'Rosa' })).toBeNull();
});

it('a key press restarts the auto-lock time; pointer moves do not', async () => {
  gate('shared');
  await flush(0);
  fireEvent.click(screen.getByRole('button', { name: 'Rosa' }));
  await typePin();
  expect(screen.getByText('la finca')).toBeTruthy();
  await flush(50_000);
  fireEvent.keyDown(document, { key: 'a' });
  await flush(50_000);
  expect(screen.getByText('la finca')).toBeTruthy();
  fireEvent.pointerMove(document);
  fireEvent.wheel(document);
  await flush(10_000);
  expect(screen.queryByText('la finca')).toBeNull();
  expect(screen.getByText('¿Quién eres?')).toBeTruthy();
});

it('on a shared device Escape returns to the picker; the lock button locks at once', async () => {
  gate('shared');
  await flush(0);
  fireEvent.click(screen.getByRole('button', { name: 'Pedro' }));
  act(() => void fireEvent.keyDown(document, { key: 'Escape' }));
  expect(screen.getByText('¿Quién eres?')).toBeTruthy();
  fireEvent.click(screen.getByRole('button', { name: 'Pedro' }));
  await typePin();
  fireEvent.click(screen.getByRole('button', { name: 'Cambiar de perfil' }));
  expect(screen.getByText('¿Quién eres?')).toBeTruthy();
});

it('a failed load offers to unpair the device', async () => {
  service.listProfiles.mockRejectedValue(new Error(''));
  const device = gate('shared');
  await flush(0);
  expect(screen.getByText('No se pudieron cargar los perfiles')).toBeTruthy();
  expect(screen.getByText('Error cargando perfiles')).toBeTruthy();
  fireEvent.click(screen.getByRole('button', { name: 'Desvincular dispositivo' }));
  expect(device.clearDevice).toHaveBeenCalled();
});
