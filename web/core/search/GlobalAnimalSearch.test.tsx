import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AnimalWithHacienda } from '../animals/animalTypes';

const searches = vi.hoisted(() => ({
  farm: vi.fn(),
  all: vi.fn(),
}));
vi.mock('../animals/animalService', () => ({
  searchAnimals: searches.farm,
  searchAnimalsAllFarms: searches.all,
}));
const farms = vi.hoisted(() => ({
  value: {
    haciendas: [{ id: 'h1', nombre: 'Uno' }] as { id: string; nombre: string }[],
    activeHaciendaId: 'h1',
  },
}));
vi.mock('../hacienda/useHacienda', () => ({ useHacienda: () => farms.value }));

import { AnimalFichaContext } from '../ficha/animalFichaContext';
import { GlobalAnimalSearch } from './GlobalAnimalSearch';

const cow = {
  id: 'a1',
  code: 'AR-7',
  display_name: 'Mora',
  chip_code: '982000123',
  practical_code: null,
  animal_type: 'vacuno',
  sex: 'hembra',
  status: 'activo',
  hacienda_id: 'h2',
} as AnimalWithHacienda;

function renderSearch() {
  const openFicha = vi.fn();
  render(
    <AnimalFichaContext.Provider
      value={{ openFicha, closeFicha: vi.fn(), navigateToModule: vi.fn(), isOpen: false }}
    >
      <GlobalAnimalSearch />
    </AnimalFichaContext.Provider>,
  );
  return { openFicha };
}

async function type(text: string) {
  fireEvent.change(screen.getByPlaceholderText(/Buscar por codigo/), { target: { value: text } });
  await act(async () => {
    vi.advanceTimersByTime(200);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  searches.farm.mockReset().mockResolvedValue([cow]);
  searches.all.mockReset().mockResolvedValue([cow]);
  farms.value.haciendas = [{ id: 'h1', nombre: 'Uno' }];
});
afterEach(() => vi.useRealTimers());

describe('GlobalAnimalSearch', () => {
  it('opens on Ctrl+K with a focused empty input, closes on Ctrl+K and on Escape', async () => {
    renderSearch();
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    act(() => vi.advanceTimersByTime(50));
    expect(document.activeElement).toBe(screen.getByPlaceholderText(/Buscar por codigo/));
    fireEvent.keyDown(window, { key: 'K', metaKey: true });
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('does not open on Ctrl+K while another dialog is open', () => {
    renderSearch();
    const other = document.createElement('div');
    other.setAttribute('role', 'dialog');
    other.setAttribute('aria-modal', 'true');
    document.body.append(other);
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    expect(screen.queryByPlaceholderText(/Buscar por codigo/)).toBeNull();
    other.remove();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    expect(screen.getByPlaceholderText(/Buscar por codigo/)).toBeTruthy();
  });

  it('finds by chip, says why, and opens the record on Enter without changing farm', async () => {
    const { openFicha } = renderSearch();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    await type('982000');
    expect(searches.farm).toHaveBeenCalledWith('982000', 10);
    expect(screen.getByText('Chip: 982000123')).toBeTruthy();
    fireEvent.keyDown(screen.getByPlaceholderText(/Buscar por codigo/), { key: 'Enter' });
    expect(openFicha).toHaveBeenCalledWith('a1', { code: 'AR-7' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('sends no request for blank text and says there are no results', async () => {
    renderSearch();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    await type('   ');
    expect(searches.farm).not.toHaveBeenCalled();
    expect(screen.getByText('Sin resultados para "   "', { normalizer: (t) => t })).toBeTruthy();
  });

  it('Tab switches to every farm, naming the other farm of a result', async () => {
    farms.value.haciendas = [
      { id: 'h1', nombre: 'Uno' },
      { id: 'h2', nombre: 'Dos' },
    ];
    renderSearch();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    expect(screen.getByText('global')).toBeTruthy();
    await type('mora');
    await act(async () => {
      fireEvent.keyDown(screen.getByPlaceholderText(/Buscar por codigo/), { key: 'Tab' });
    });
    expect(searches.all).toHaveBeenCalledWith('mora', 15);
    expect(screen.getByText('Dos')).toBeTruthy();
  });

  it('keeps every farm’s results when the farm’s search answers after the switch', async () => {
    farms.value.haciendas = [
      { id: 'h1', nombre: 'Uno' },
      { id: 'h2', nombre: 'Dos' },
    ];
    let answerFarm: (found: AnimalWithHacienda[]) => void = () => {};
    searches.farm.mockReturnValue(new Promise((resolve) => (answerFarm = resolve)));
    renderSearch();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    await type('mora');
    await act(async () => {
      fireEvent.keyDown(screen.getByPlaceholderText(/Buscar por codigo/), { key: 'Tab' });
    });
    expect(screen.getByText('Dos')).toBeTruthy();
    await act(async () => answerFarm([{ ...cow, id: 'a2', code: 'UNO-1', hacienda_id: 'h1' }]));
    expect(screen.queryByText('UNO-1')).toBeNull();
    expect(screen.getByText('Dos')).toBeTruthy();
  });
});
