import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { MODULE_HELP } from './moduleHelp';
import { ModuleTutorialOverlay } from './ModuleTutorialOverlay';
import { placeSpotlightCard } from '@/ui/tutorials/placeSpotlightCard';
import { TutorialDialog } from '@/ui/tutorials/TutorialDialog';
import { useModuleTutorial } from './useModuleTutorial';
import { hasRealScreen } from '../routes/moduleScreens';

const viewport = { width: 1000, height: 800 };

describe('placeSpotlightCard', () => {
  it.each([
    [
      'below when there is room',
      { top: 100, left: 400, width: 100, height: 40 },
      'bottom',
      { top: 160, left: 300 },
    ],
    [
      'above a target near the bottom',
      { top: 700, left: 400, width: 100, height: 40 },
      'bottom',
      { top: 500, left: 300 },
    ],
    [
      'right of a target at the left edge asked for left',
      { top: 300, left: 10, width: 50, height: 40 },
      'left',
      { top: 230, left: 80 },
    ],
    [
      '16 px in from the left edge',
      { top: 100, left: 0, width: 40, height: 40 },
      'bottom',
      { top: 160, left: 16 },
    ],
    [
      'below when neither vertical side has room',
      { top: 10, left: 400, width: 100, height: 780 },
      'top',
      { top: 810, left: 300 },
    ],
  ] as const)('puts the card %s', (_, rect, position, expected) => {
    expect(placeSpotlightCard(rect, position, 300, 180, viewport)).toEqual(expected);
  });
});

describe('TutorialDialog', () => {
  const tracer = MODULE_HELP.tracer;
  const setup = () => {
    const onClose = vi.fn();
    const onDontShowAgain = vi.fn();
    render(<TutorialDialog tutorial={tracer} isOpen onClose={onClose} onDontShowAgain={onDontShowAgain} />);
    return { onClose, onDontShowAgain };
  };

  it('pages with the arrow keys within its steps and has no back button on the first', () => {
    setup();
    expect(screen.queryByRole('button', { name: 'Anterior' })).toBeNull();
    fireEvent.keyDown(window, { key: 'ArrowLeft' });
    expect(screen.getByText('Busca cualquier animal')).toBeTruthy();
    for (let i = 0; i < 4; i++) fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(screen.getByRole('button', { name: 'Finalizar' })).toBeTruthy();
  });

  it('a ticked box is ignored by "Saltar tutorial" and honoured by "Finalizar"', () => {
    const { onClose, onDontShowAgain } = setup();
    fireEvent.click(screen.getByLabelText('No mostrar de nuevo'));
    fireEvent.click(screen.getByRole('button', { name: 'Saltar tutorial' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: 'Paso 3' }));
    fireEvent.click(screen.getByRole('button', { name: 'Finalizar' }));
    expect(onDontShowAgain).toHaveBeenCalledTimes(1);
  });
});

describe('the automatic tutorial', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    localStorage.clear();
  });
  afterEach(() => vi.useRealTimers());

  it("opens 800 ms after the first visit; leaving sooner cancels it for the shell's life", () => {
    const { result, rerender } = renderHook(({ view }) => useModuleTutorial('u1', view), {
      initialProps: { view: 'tracer' },
    });
    act(() => vi.advanceTimersByTime(799));
    expect(result.current.open).toBe(false);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.open).toBe(true);
    act(() => result.current.close());

    rerender({ view: 'ceba' });
    act(() => vi.advanceTimersByTime(500));
    rerender({ view: 'situation' });
    rerender({ view: 'ceba' });
    act(() => vi.advanceTimersByTime(2000));
    expect(result.current.open).toBe(false);
    rerender({ view: 'tracer' });
    act(() => vi.advanceTimersByTime(2000));
    expect(result.current.open).toBe(false);
  });

  it('never opens by itself on a stand-in screen, yet opens by the help button', () => {
    const { result } = renderHook(() => useModuleTutorial('u1', 'sales', false));
    act(() => vi.advanceTimersByTime(5000));
    expect(result.current.open).toBe(false);
    act(() => result.current.openTutorial());
    expect(result.current.open).toBe(true);
    // Every module, the situation room too, now draws its own screen.
    expect(['sales', 'situation'].map(hasRealScreen)).toEqual([true, true]);
  });

  it('stays shut once hidden, yet opens by the help button', () => {
    const first = renderHook(() => useModuleTutorial('u1', 'weaning'));
    act(() => vi.advanceTimersByTime(800));
    act(() => first.result.current.dontShowAgain());
    expect(localStorage.getItem('tutorial-seen:u1:weaning')).toBe('true');
    first.unmount();
    const again = renderHook(() => useModuleTutorial('u1', 'weaning'));
    act(() => vi.advanceTimersByTime(2000));
    expect(again.result.current.open).toBe(false);
    act(() => again.result.current.openTutorial());
    expect(again.result.current.open).toBe(true);
  });
});

describe('the spotlight tour', () => {
  it('centres a step whose target is missing, without a lit hole', () => {
    const state = { open: true, openTutorial: vi.fn(), close: vi.fn(), dontShowAgain: vi.fn() };
    document.body.insertAdjacentHTML('beforeend', '<button data-tutorial="new-treatment">Nuevo</button>');
    render(<ModuleTutorialOverlay moduleId="health" state={state} />);
    expect(screen.getByText('Paso 1 de 2')).toBeTruthy();
    expect(screen.queryByTestId('spotlight-hole')).not.toBeNull();
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(screen.getByText('Filtra por tipo')).toBeTruthy();
    expect(screen.queryByTestId('spotlight-hole')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Entendido' }));
    expect(state.close).toHaveBeenCalled();
    expect(state.dontShowAgain).not.toHaveBeenCalled();
  });
});
