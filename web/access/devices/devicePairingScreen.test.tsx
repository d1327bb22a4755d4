import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';

const service = vi.hoisted(() => ({
  peekPairingInvitation: vi.fn(),
  redeemPairing: vi.fn(),
}));
const storage = vi.hoisted(() => ({ writeDeviceSecret: vi.fn() }));
const auth = vi.hoisted(() => ({
  setSession: vi.fn(async () => ({ error: null })),
  signOut: vi.fn(async () => ({})),
}));
vi.mock('./deviceService', () => service);
vi.mock('./deviceStorage', () => storage);
vi.mock('./deviceFingerprint', () => ({ deviceFingerprint: async () => 'f'.repeat(64) }));
vi.mock('@/core/supabase', () => ({ supabase: { auth } }));

const { DevicePairingScreen } = await import('./DevicePairingScreen');

const session = { access_token: 'a', refresh_token: 'r' };
beforeEach(() => {
  vi.clearAllMocks();
  service.peekPairingInvitation.mockResolvedValue({ suggested_label: 'Tablet de Pedro' });
  service.redeemPairing.mockResolvedValue({ ok: true, device_secret: 's', device_id: 'd', session });
  storage.writeDeviceSecret.mockResolvedValue(undefined);
});

async function open() {
  const onSuccess = vi.fn();
  render(<DevicePairingScreen code="ABC" onSuccess={onSuccess} onCancel={() => {}} />);
  const field = (await screen.findByDisplayValue('Tablet de Pedro')) as HTMLInputElement;
  return { onSuccess, field, submit: screen.getByRole('button', { name: 'Vincular dispositivo' }) };
}

it.each([
  ['invalid_or_expired', 'El código expiró o ya fue usado. Pídele al dueño un link nuevo.'],
  ['Rate limit exceeded', 'Demasiados intentos. Espera un minuto.'],
])('a redeem refused with %s shows its text and stores nothing', async (error, text) => {
  service.redeemPairing.mockRejectedValue(new Error(error));
  const { submit } = await open();
  fireEvent.click(submit);
  expect((await screen.findByRole('alert')).textContent).toBe(text);
  expect(storage.writeDeviceSecret).not.toHaveBeenCalled();
  expect(auth.setSession).not.toHaveBeenCalled();
});

it('a one-letter name keeps the button off; the trimmed name is redeemed and the session handed over', async () => {
  const { field, submit, onSuccess } = await open();
  fireEvent.change(field, { target: { value: ' x ' } });
  expect((submit as HTMLButtonElement).disabled).toBe(true);
  fireEvent.change(field, { target: { value: '  Tablet 2 ' } });
  fireEvent.click(submit);
  await screen.findByText('¡Dispositivo vinculado!');
  expect(service.redeemPairing).toHaveBeenCalledWith('ABC', 'Tablet 2', 'f'.repeat(64));
  expect(storage.writeDeviceSecret).toHaveBeenCalledWith('s', 'd');
  await act(() => new Promise((r) => setTimeout(r, 750)));
  expect(auth.setSession).toHaveBeenCalledWith(session);
  expect(onSuccess).toHaveBeenCalledOnce();
});

it('a secret that cannot be stored stops the pairing and ends the new session', async () => {
  storage.writeDeviceSecret.mockRejectedValue(
    new Error('No se pudo guardar la credencial del dispositivo en este navegador.'),
  );
  const { submit, onSuccess } = await open();
  fireEvent.click(submit);
  expect((await screen.findByRole('alert')).textContent).toContain('No se pudo guardar');
  expect(auth.signOut).toHaveBeenCalled();
  expect(screen.queryByText('¡Dispositivo vinculado!')).toBeNull();
  expect(onSuccess).not.toHaveBeenCalled();
});
