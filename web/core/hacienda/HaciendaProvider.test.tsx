import { act, render, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Hacienda } from './haciendaTypes';

const remote = vi.hoisted(() => ({
  confirmUser: vi.fn(),
  fetchHaciendas: vi.fn(),
  fetchFallbackHacienda: vi.fn(),
  createHaciendaRow: vi.fn(),
  updateHaciendaRow: vi.fn(),
  deleteCascade: vi.fn(),
  listTrash: vi.fn(),
  previewDeletion: vi.fn(),
  purgeCascade: vi.fn(),
  restoreCascade: vi.fn(),
}));
vi.mock('./haciendaRemote', () => remote);
vi.mock('../supabase', () => ({
  supabase: { auth: { onAuthStateChange: () => ({ data: { subscription: { unsubscribe() {} } } }) } },
}));

import { farmTimeZone, farmToday } from '@/platform/bridge/dates';
import { getHaciendasLoadState, readActiveHaciendaId, writeActiveHaciendaId } from '../serviceContext';
import type { HaciendaContextValue } from './haciendaContext';
import { HaciendaProvider } from './HaciendaProvider';
import { useHacienda } from './useHacienda';

const farm = (id: string, isDefault = false) =>
  ({ id, nombre: `Finca ${id}`, is_default: isDefault, logo_url: null, use_custom_logo: false }) as Hacienda;

let ctx: HaciendaContextValue;
function Probe() {
  ctx = useHacienda();
  return null;
}

async function mount(props: { profileUnlocked?: boolean; profileHaciendaIds?: string[] } = {}) {
  render(
    <HaciendaProvider {...props}>
      <Probe />
    </HaciendaProvider>,
  );
  await waitFor(() => expect(ctx.isLoading).toBe(false));
}

beforeEach(() => {
  remote.confirmUser.mockResolvedValue({ id: 'u1' });
  remote.fetchHaciendas.mockResolvedValue([farm('a'), farm('b', true), farm('c')]);
});
afterEach(() => {
  vi.clearAllMocks();
  window.localStorage.clear();
});

describe('HaciendaProvider', () => {
  it('keeps a stored farm without writing it, and replaces a stale one by the default', async () => {
    writeActiveHaciendaId('u1', 'c');
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    await mount();
    expect(ctx.activeHaciendaId).toBe('c');
    expect(setItem).not.toHaveBeenCalled();
    expect(getHaciendasLoadState()).toBe('populated');
    setItem.mockRestore();

    writeActiveHaciendaId('u1', 'gone');
    await act(() => ctx.refreshHaciendas());
    expect(ctx.activeHaciendaId).toBe('b');
    expect(readActiveHaciendaId('u1')).toBe('b');
  });

  it('falls back to the settings farm when the list cannot be read, and then updates nothing', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    remote.fetchHaciendas.mockRejectedValue({ message: 'boom' });
    remote.fetchFallbackHacienda.mockResolvedValue({ ...farm('legacy', true), nombre: 'Solmira' });
    await mount();
    expect(errors).toHaveBeenCalledWith('Failed to load haciendas:', { message: 'boom' });
    expect(ctx.activeHaciendaId).toBe('legacy');
    expect(ctx.getDisplayName()).toBe('Solmira');
    await ctx.updateNombre('Otra');
    expect(remote.updateHaciendaRow).not.toHaveBeenCalled();
    expect(readActiveHaciendaId('u1')).toBeNull();
    errors.mockRestore();
  });

  it('narrows to the unlocked profile and makes its first farm active', async () => {
    writeActiveHaciendaId('u1', 'a');
    await mount({ profileUnlocked: true, profileHaciendaIds: ['c', 'b'] });
    await waitFor(() => expect(ctx.activeHaciendaId).toBe('b'));
    expect(ctx.haciendas.map((h) => h.id)).toEqual(['b', 'c']);
    expect(readActiveHaciendaId('u1')).toBe('b');
    act(() => ctx.switchHacienda('a'));
    expect(ctx.activeHaciendaId).toBe('b');
  });

  it('switches to a farm right after creating it, and remounts the scope on a version bump', async () => {
    await mount();
    remote.createHaciendaRow.mockResolvedValue(farm('d'));
    await act(async () => {
      const row = await ctx.createHacienda('  Nueva ');
      ctx.switchHacienda(row.id);
    });
    expect(remote.createHaciendaRow).toHaveBeenCalledWith('  Nueva ');
    expect(ctx.activeHaciendaId).toBe('d');
    expect(ctx.allHaciendas.map((h) => h.id)).toEqual(['a', 'b', 'c', 'd']);
    expect(readActiveHaciendaId('u1')).toBe('d');
    const version = ctx.haciendaVersion;
    act(() => ctx.bumpHaciendaVersion());
    expect(ctx.haciendaVersion).toBe(version + 1);
    expect(ctx.activeHaciendaId).toBe('d');
  });

  it("reckons the farm's day in the active farm's zone, through a switch and a change of zone", async () => {
    remote.fetchHaciendas.mockResolvedValue([
      { ...farm('a', true), time_zone: 'America/Caracas' },
      { ...farm('b'), time_zone: 'Asia/Tokyo' },
    ]);
    await mount();
    // 21:30 in Caracas on 16 December is 10:30 in Tokyo on the 17th.
    const at = new Date('2026-12-17T01:30:00Z');
    expect(farmToday(at)).toBe('2026-12-16');
    act(() => ctx.switchHacienda('b'));
    expect(farmToday(at)).toBe('2026-12-17');
    remote.updateHaciendaRow.mockResolvedValue({ ...farm('b'), time_zone: 'America/New_York' });
    await act(() => ctx.updateTimeZone(' America/New_York '));
    expect(remote.updateHaciendaRow).toHaveBeenCalledWith('b', { time_zone: 'America/New_York' });
    expect(farmTimeZone()).toBe('America/New_York');
    expect(farmToday(at)).toBe('2026-12-16');
  });
});
