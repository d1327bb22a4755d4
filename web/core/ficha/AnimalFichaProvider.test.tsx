import { act, render, renderHook, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useAnimalFicha, type AnimalFichaContextValue } from './animalFichaContext';
import { AnimalFichaProvider } from './AnimalFichaProvider';
import { useFichaNeighbours, type FichaNeighbours } from './fichaNeighbours';

vi.mock('./AnimalFichaModal', () => ({
  default: (props: { animalId: string | null; animalCode: string | null; initialTab: string }) => (
    <>
      <p data-testid="modal">
        {props.animalId ? `${props.animalId}|${props.animalCode}|${props.initialTab}` : 'cerrada'}
      </p>
      <Neighbours />
    </>
  ),
}));

function Neighbours() {
  return <p data-testid="neighbours">{Object.keys(useFichaNeighbours()).join(',')}</p>;
}

describe('the animal record provider', () => {
  it('outside the provider does nothing and says it is closed', () => {
    const { result } = renderHook(() => useAnimalFicha());
    expect(result.current.isOpen).toBe(false);
    expect(() => {
      result.current.openFicha('a');
      result.current.closeFicha();
      result.current.navigateToModule('health');
    }).not.toThrow();
  });

  it('opens on the information tab by default, on the asked tab, closes and goes to a module', async () => {
    const navigate = vi.fn();
    let ficha: AnimalFichaContextValue | null = null;
    function Probe() {
      ficha = useAnimalFicha();
      return <p data-testid="open">{String(ficha.isOpen)}</p>;
    }
    render(
      <AnimalFichaProvider navigate={navigate}>
        <Probe />
      </AnimalFichaProvider>,
    );
    expect(screen.queryByTestId('modal')).toBeNull();
    act(() => ficha!.openFicha('cow-1'));
    expect(await screen.findByTestId('modal')).toHaveProperty('textContent', 'cow-1|null|informacion');
    act(() => ficha!.openFicha('cow-2', { code: 'V-2', tab: 'ceba' }));
    expect(screen.getByTestId('modal').textContent).toBe('cow-2|V-2|ceba');
    expect(screen.getByTestId('open').textContent).toBe('true');
    act(() => ficha!.navigateToModule('health'));
    expect(navigate).toHaveBeenCalledWith('/health');
    expect(screen.getByTestId('modal').textContent).toBe('cerrada');
    expect(screen.getByTestId('open').textContent).toBe('false');
  });

  it('loads the other screens’ services on first opening, and opens without them when they fail', async () => {
    for (const [load, shown] of [
      [
        vi.fn(async () => ({ weaning: { loadWeaningEventsForAnimal: vi.fn() } }) as FichaNeighbours),
        'weaning',
      ],
      [vi.fn(async (): Promise<FichaNeighbours> => Promise.reject(new Error('sin red'))), ''],
    ] as const) {
      vi.spyOn(console, 'warn').mockImplementation(() => {});
      let ficha: AnimalFichaContextValue | null = null;
      function Probe() {
        ficha = useAnimalFicha();
        return null;
      }
      const { unmount } = render(
        <AnimalFichaProvider loadNeighbours={load}>
          <Probe />
        </AnimalFichaProvider>,
      );
      expect(load).not.toHaveBeenCalled();
      act(() => ficha!.openFicha('cow-1'));
      expect((await screen.findByTestId('neighbours')).textContent).toBe(shown);
      expect(load).toHaveBeenCalledTimes(1);
      unmount();
    }
  });
});
