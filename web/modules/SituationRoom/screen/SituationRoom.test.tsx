import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import type { SituationRoomData, SituationRoomState } from '../data/situationTypes';
import { ALERT_KEYS, KPI_KEYS, RANKING_KEYS } from '../data/situationTypes';
import { DEFAULT_SITUATION_ROOM_CONFIG, type SituationRoomConfig } from '../settings/situationRoomConfig';

const hook = vi.hoisted(() => ({
  state: { status: 'loading' } as SituationRoomState,
  refresh: vi.fn(async () => undefined),
  options: [] as unknown[],
  config: null as unknown,
  openFicha: vi.fn(),
}));

vi.mock('../data/useSituationRoomData', () => ({
  useSituationRoomData: (options: unknown) => {
    hook.options.push(options);
    return { state: hook.state, refresh: hook.refresh };
  },
}));
vi.mock('../settings/situationRoomConfig', async (original) => ({
  ...(await original<object>()),
  loadSituationRoomConfig: async () => hook.config,
}));
vi.mock('../checklist/FirstStepsChecklist', () => ({ FirstStepsChecklist: () => <p>checklist</p> }));
vi.mock('@/core/hacienda/useHacienda', () => ({
  useHacienda: () => ({ activeHacienda: { id: 'f1', nombre: 'Hacienda La Esperanza' } }),
}));
vi.mock('@/core/ficha/animalFichaContext', () => ({ useAnimalFicha: () => ({ openFicha: hook.openFicha }) }));

import SituationRoom from './SituationRoom';

function dataset(totalAnimals = 12): SituationRoomData {
  const alerts = Object.fromEntries(
    ALERT_KEYS.map((key, i) => [key, { key, severity: 'warn', count: i, meta: 'm', cta: 'Ver' }]),
  );
  const kpis = Object.fromEntries(
    KPI_KEYS.map((key) => [
      key,
      {
        key,
        num: 1,
        unit: 'l',
        formatted: '1',
        delta: 0,
        dir: 'flat',
        pct: 50,
        sparkline: [1, 2],
        subtitle: 's',
      },
    ]),
  );
  const rankings = Object.fromEntries(
    RANKING_KEYS.map((key) => [
      key,
      {
        key,
        totalAvailable: 2,
        rows: [
          { rank: 1, code: `${key}-A`, name: 'Luna', val: '9', unit: 'l', pct: 80, animalId: 'an-1' },
          { rank: 2, code: `${key}-B`, name: 'Sin ficha', val: '3', unit: 'l', pct: 20 },
        ],
      },
    ]),
  );
  return {
    alerts,
    kpis,
    rankings,
    context: {
      totalAnimals,
      activeAnimals: totalAnimals,
      totalLactating: 0,
      totalInCeba: 0,
      lastUpdated: new Date().toISOString(),
    },
  } as SituationRoomData;
}

const config = (change: (c: SituationRoomConfig) => void = () => undefined) => {
  const c = structuredClone(DEFAULT_SITUATION_ROOM_CONFIG);
  change(c);
  return c;
};

const mount = async () => {
  const onNavigate = vi.fn();
  render(<SituationRoom onNavigate={onNavigate} />);
  await act(async () => undefined);
  return onNavigate;
};

const shownRankings = () =>
  [...document.querySelectorAll('[data-ranking]')].map((e) => e.getAttribute('data-ranking'));
const shownKpis = () => [...document.querySelectorAll('[data-kpi]')].map((e) => e.getAttribute('data-kpi'));

beforeEach(() => {
  hook.state = { status: 'ready', data: dataset(), refreshing: false };
  hook.config = config();
  hook.options = [];
});
afterEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  sessionStorage.clear();
});

describe('the Situation Room', () => {
  it('mode mixto shows exactly three rankings; lechería and ceba their own', async () => {
    await mount();
    expect(shownRankings()).toEqual(['top_milk_producers', 'top_gdp_ceba', 'cull_candidates']);
    fireEvent.click(screen.getByRole('tab', { name: /Lechería/ }));
    expect(shownKpis()).toEqual(['milk_per_day', 'pregnancy_rate']);
    expect(shownRankings()).toEqual(['top_milk_producers', 'best_mothers', 'cull_candidates']);
  });

  it('mode ceba with its indicator switched off has no KPIs', async () => {
    hook.config = config((c) => {
      c.default_op_mode = 'ceba';
      c.kpis.gdp_ceba = false;
    });
    await mount();
    await waitFor(() => expect(screen.getByText('Sin KPIs para este modo')).toBeTruthy());
    expect(shownRankings()).toEqual(['top_gdp_ceba', 'bottom_gdp_ceba', 'ceba_days_by_lote']);
  });

  it('a stored period "abc" reads 7d; choosing YTD stores it and the head ends in YTD', async () => {
    localStorage.setItem('sr-kpi-period', 'abc');
    await mount();
    expect(hook.options[0]).toEqual({ primaryOwner: 'La Esperanza', kpiPeriod: '7d' });
    expect(screen.getByRole('button', { name: '7d', pressed: true })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'YTD' }));
    expect(localStorage.getItem('sr-kpi-period')).toBe('ytd');
    expect(screen.getByText('· YTD')).toBeTruthy();
    expect(hook.options.at(-1)).toEqual({ primaryOwner: 'La Esperanza', kpiPeriod: 'ytd' });
  });

  it('the treatments alert leaves the health hint and leads to health; others to their module', async () => {
    const onNavigate = await mount();
    fireEvent.click(document.querySelector('[data-alert="treatments_overdue"]')!);
    expect(JSON.parse(sessionStorage.getItem('health-nav-hint')!)).toMatchObject({
      filterStatus: 'Vencidos',
    });
    expect(onNavigate).toHaveBeenLastCalledWith('health');
    fireEvent.click(document.querySelector('[data-alert="mortality_30d"]')!);
    expect(onNavigate).toHaveBeenLastCalledWith('genealogy');
    expect(screen.getByText('· 15 pendientes')).toBeTruthy();
  });

  it('a ranking row opens the animal record with its id and code; a row without id does nothing', async () => {
    const onNavigate = await mount();
    fireEvent.click(screen.getByText('top_gdp_ceba-A'));
    expect(hook.openFicha).toHaveBeenCalledWith('an-1', { code: 'top_gdp_ceba-A' });
    fireEvent.click(screen.getByText('top_gdp_ceba-B'));
    expect(hook.openFicha).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getAllByText('VER TODO →')[2]!);
    expect(onNavigate).toHaveBeenLastCalledWith('reproduction');
  });

  it('a load error says what happened and "Reintentar" refreshes; the other layers show only heads', async () => {
    hook.state = { status: 'error', failure: new TypeError('Failed to fetch') };
    await mount();
    expect(screen.getByText('No se pudo cargar la Sala de Situación')).toBeTruthy();
    expect(screen.getByText(/^Sin conexión con el servidor/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Reintentar' }));
    expect(hook.refresh).toHaveBeenCalled();
    expect(shownKpis()).toEqual([]);
    expect(screen.getByText('KPIs del hato')).toBeTruthy();
  });

  it('the checklist shows only while the farm has no animals, and the date line counts heads', async () => {
    hook.state = { status: 'ready', data: dataset(0), refreshing: false };
    await mount();
    expect(screen.getByText('checklist')).toBeTruthy();
    expect(screen.getByTestId('sr-date-line').textContent).toMatch(/• Hacienda La Esperanza$/);
  });

  it('with every alert switched off the head counts 0 and says none are configured', async () => {
    hook.config = config((c) => {
      for (const k of ALERT_KEYS) c.alerts[k] = false;
    });
    await mount();
    await waitFor(() => expect(screen.getByText('Sin alertas configuradas')).toBeTruthy());
    expect(screen.getByText('· 0 pendientes')).toBeTruthy();
    expect(screen.getByTestId('sr-date-line').textContent).toMatch(/• 12 cabezas$/);
  });

  it('loading shows six, three and three placeholders', async () => {
    hook.state = { status: 'loading' };
    const { container } = render(<SituationRoom onNavigate={() => undefined} />);
    expect(container.querySelectorAll('.sr-alert.sr-skeleton')).toHaveLength(6);
    expect(container.querySelectorAll('.sr-kpi.sr-skeleton')).toHaveLength(3);
    expect(container.querySelectorAll('.sr-ranking.sr-skeleton')).toHaveLength(3);
    await act(async () => undefined);
  });
});
