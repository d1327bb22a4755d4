import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setFarmTimeZone } from '@/platform/bridge/dates';

const farm = vi.hoisted(() => ({ updateTimeZone: vi.fn(), zone: 'America/Caracas' }));
vi.mock('../useHacienda', () => ({
  useHacienda: () => ({
    activeHacienda: { id: 'f1', time_zone: farm.zone },
    updateTimeZone: farm.updateTimeZone,
  }),
}));

import { FarmTimeZoneSection } from './FarmTimeZoneSection';

const originalTz = process.env.TZ;
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
  setFarmTimeZone(null);
  process.env.TZ = originalTz;
});

function mount() {
  const onStatus = vi.fn();
  render(<FarmTimeZoneSection onStatus={onStatus} />);
  return { onStatus, select: screen.getByLabelText('Zona horaria de la hacienda') as HTMLSelectElement };
}

describe('the farm profile time zone', () => {
  it("shows the farm's zone and today there, and names this device's zone when it differs", () => {
    process.env.TZ = 'Europe/Madrid';
    setFarmTimeZone('America/Caracas');
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-17T01:30:00Z'));
    const { select } = mount();
    expect(select.value).toBe('America/Caracas');
    expect(screen.getByTestId('farm-today').textContent).toBe(
      'Hoy en la hacienda: 16/12/2026 · Este equipo está en Europe/Madrid',
    );
    expect(screen.getByRole('button', { name: 'Guardar' })).toHaveProperty('disabled', true);
  });

  it('saves a chosen zone, and shows the refusal of the server in its own words', async () => {
    const { onStatus, select } = mount();
    fireEvent.change(select, { target: { value: 'Asia/Tokyo' } });
    farm.updateTimeZone.mockResolvedValueOnce(undefined);
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() => expect(onStatus).toHaveBeenLastCalledWith('✅ Zona horaria guardada correctamente'));
    expect(farm.updateTimeZone).toHaveBeenCalledWith('Asia/Tokyo');

    const refusal =
      'La zona horaria "Asia/Tokyo" no es válida. Elige una zona de la lista, como America/Caracas.';
    farm.updateTimeZone.mockRejectedValueOnce(new Error(refusal));
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() => expect(onStatus).toHaveBeenLastCalledWith(`❌ ${refusal}`));
  });
});
