import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { PinPad } from './PinPad';
import type { PinCheckReply } from './profileService';

const pedro = { display_name: 'Pedro Pérez', avatar_color: '#10b981', role_name: 'Capataz' };

beforeEach(() => vi.useFakeTimers({ now: new Date('2026-03-01T10:00:00Z') }));
afterEach(() => vi.useRealTimers());

const press = (...keys: string[]) => {
  for (const key of keys) act(() => void fireEvent.keyDown(document, { key }));
};
const flush = async (ms: number) => {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
};
const status = () => screen.getByRole('status').textContent ?? '';
const filled = (container: HTMLElement) => container.querySelectorAll('[data-filled="true"]').length;

function pad(reply: PinCheckReply | (() => Promise<PinCheckReply>), onCancel?: () => void) {
  const onSubmit = vi.fn(typeof reply === 'function' ? reply : async () => reply);
  const onSuccess = vi.fn();
  const view = render(
    <PinPad profile={pedro} onSubmit={onSubmit} onSuccess={onSuccess} onCancel={onCancel} />,
  );
  return { onSubmit, onSuccess, ...view };
}

it('the sixth digit submits after 80 ms; success calls back 350 ms later', async () => {
  const { onSubmit, onSuccess } = pad({ ok: true });
  press('1', '2', '3', '4', '5', '6');
  await flush(79);
  expect(onSubmit).not.toHaveBeenCalled();
  await flush(1);
  expect(onSubmit).toHaveBeenCalledWith('123456');
  expect(status()).toContain('Bienvenido');
  await flush(349);
  expect(onSuccess).not.toHaveBeenCalled();
  await flush(1);
  expect(onSuccess).toHaveBeenCalledOnce();
});

it('four digits wait for Confirmar or Enter; Enter below four and a seventh digit are ignored', async () => {
  const { onSubmit, container } = pad({ ok: false, error: 'invalid_pin', attempts_remaining: 1 });
  press('1', '2', '3', 'Enter');
  await flush(1000);
  expect(onSubmit).not.toHaveBeenCalled();
  press('4');
  await flush(1000);
  expect(onSubmit).not.toHaveBeenCalled();
  expect(screen.getByRole('button', { name: 'Confirmar' })).toBeTruthy();
  press('Enter');
  await flush(0);
  expect(onSubmit).toHaveBeenCalledWith('1234');
  expect(status()).toBe('PIN incorrecto(1 intento)');
  expect(filled(container)).toBe(0);
  await flush(600);

  onSubmit.mockClear();
  press('1', '2', '3', '4', '5', '6', '7');
  await flush(80);
  expect(onSubmit).toHaveBeenCalledWith('123456');
});

it('tries left of 0 show the message alone; Escape and the X key cancel', async () => {
  const onCancel = vi.fn();
  const { onSubmit } = pad({ ok: false, error: 'invalid_pin', attempts_remaining: 0 }, onCancel);
  press('1', '2', '3', '4', 'Enter');
  await flush(0);
  expect(onSubmit).toHaveBeenCalled();
  expect(status()).toBe('PIN incorrecto');
  press('Escape');
  fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
  expect(onCancel).toHaveBeenCalledTimes(2);
});

it('a lock of 90 s counts "Bloqueado por 1:30" down to 0:00 and refuses digits meanwhile', async () => {
  const until = new Date(Date.now() + 90_000).toISOString();
  const { onSubmit, container } = pad({ ok: false, error: 'pin_locked', locked_until: until });
  press('1', '2', '3', '4', '5', '6');
  await flush(80);
  expect(onSubmit).toHaveBeenCalledOnce();
  expect(status()).toBe('Bloqueado por 1:30');
  await flush(600);
  press('7');
  expect(filled(container)).toBe(0);
  await flush(29_400);
  expect(status()).toBe('Bloqueado por 1:00');
  await flush(59_000);
  expect(status()).toBe('Bloqueado por 0:01');
  await flush(1000);
  expect(status()).not.toContain('Bloqueado');
  press('7');
  expect(filled(container)).toBe(1);
});

it('a failed check shows its message, or "Error de red", and clears the digits', async () => {
  const { container } = pad(async () => {
    throw new Error('');
  });
  press('1', '2', '3', '4', '5', '6');
  await flush(80);
  expect(status()).toBe('Error de red');
  expect(filled(container)).toBe(0);
});
