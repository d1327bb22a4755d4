import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastContainer } from './ToastContainer';
import { useToast } from './useToast';

let api: ReturnType<typeof useToast>;
function Screen() {
  api = useToast();
  return <ToastContainer toasts={api.toasts} onRemove={api.removeToast} />;
}

beforeEach(() => {
  vi.useFakeTimers();
  render(<Screen />);
});
afterEach(() => vi.useRealTimers());

describe('toasts', () => {
  it('shows an info toast for 3 s and removes it 300 ms after it slides out', () => {
    act(() => void api.addToast('Guardado'));
    const toast = screen.getByRole('alert');
    // The page draws the icon; no emoji that needs a colour font.
    expect(toast.querySelector('svg[data-toast-icon="info"]')).not.toBeNull();
    expect(toast.textContent).toBe('Guardado');
    expect(toast.className).toContain('text-accent');
    act(() => vi.advanceTimersByTime(50));
    expect(toast.style.opacity).toBe('1');
    act(() => vi.advanceTimersByTime(2950));
    expect(toast.style.opacity).toBe('0');
    act(() => vi.advanceTimersByTime(299));
    expect(screen.queryByRole('alert')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('lists three toasts one under another, newest last, each leaving after its own duration', () => {
    act(() => {
      api.success('uno', 1000);
      api.error('dos', 2000);
      api.warning('tres', 3000);
    });
    // Each toast is an item of the list's column, none laid over another by an offset.
    const tops = () =>
      screen.getAllByRole('alert').map((t) => {
        expect(t.parentElement).toBe(screen.getByTestId('toast-list'));
        expect(t.style.top).toBe('');
        expect(t.className).not.toMatch(/\babsolute\b/);
        return `${t.querySelector('svg')?.getAttribute('data-toast-icon')} ${t.textContent}`;
      });
    expect(tops()).toEqual(['success uno', 'error dos', 'warning tres']);
    act(() => vi.advanceTimersByTime(1000));
    act(() => vi.advanceTimersByTime(300));
    expect(tops()).toEqual(['error dos', 'warning tres']);
    // Re-drawing the list did not restart the others' countdowns.
    act(() => vi.advanceTimersByTime(700));
    act(() => vi.advanceTimersByTime(300));
    expect(tops()).toEqual(['warning tres']);
  });

  it('the close button removes the toast 300 ms later, whatever its duration', () => {
    act(() => void api.info('larga', 60_000));
    fireEvent.click(screen.getByLabelText('Cerrar notificación'));
    act(() => vi.advanceTimersByTime(300));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('ids are the time in milliseconds followed by random characters', () => {
    vi.setSystemTime(1_700_000_000_000);
    let id = '';
    act(() => void (id = api.addToast('x')));
    expect(id).toMatch(/^1700000000000[0-9a-z]{1,9}$/);
  });
});
