import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';
import type { AccountDevice } from './deviceService';

const service = vi.hoisted(() => ({ listAccountDevices: vi.fn(), revokeDevice: vi.fn(async () => ({})) }));
vi.mock('./deviceService', () => service);

const { DevicesPanel } = await import('./DevicesPanel');

const device = (i: number, revoked: boolean): AccountDevice => ({
  id: `d${i}`,
  device_label: `Tablet ${i}`,
  device_kind: 'shared',
  profile_name: null,
  last_seen_at: new Date().toISOString(),
  last_seen_ip: null,
  revoked_at: revoked ? new Date().toISOString() : null,
  revoked_reason: null,
});

beforeEach(() => vi.clearAllMocks());

it('twelve revoked devices are counted and ten shown; revoking with no reason sends null', async () => {
  service.listAccountDevices.mockResolvedValue([
    device(0, false),
    ...Array.from({ length: 12 }, (_, i) => device(i + 1, true)),
  ]);
  const onSuccess = vi.fn();
  render(<DevicesPanel onSuccess={onSuccess} onError={() => {}} />);
  const revokedHeading = await screen.findByText('Revocados (12)');
  expect(within(revokedHeading.parentElement!).getAllByRole('listitem')).toHaveLength(10);
  expect(screen.getAllByText(/Revocado · sin motivo/)).toHaveLength(10);
  fireEvent.click(screen.getByRole('button', { name: 'Revocar' }));
  fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Revocar' }));
  await vi.waitFor(() => expect(onSuccess).toHaveBeenCalledWith('"Tablet 0" revocado'));
  expect(service.revokeDevice).toHaveBeenCalledWith('d0', null);
});
