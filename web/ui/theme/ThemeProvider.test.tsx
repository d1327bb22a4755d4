import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from './ThemeProvider';
import { useTheme } from './useTheme';
import { resolveInitialTheme } from './themeSelection';

function Probe() {
  const { theme, setTheme } = useTheme();
  return (
    <button type="button" onClick={() => setTheme('aurora')}>
      {theme}
    </button>
  );
}

const at = (hhmm: string) => new Date(`2026-03-05T${hhmm}:00`);
const bodyThemes = () => [...document.body.classList].filter((c) => c.startsWith('theme-'));

beforeEach(() => {
  localStorage.clear();
  document.body.className = '';
  document.documentElement.removeAttribute('style');
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe('theme by hour', () => {
  it.each([
    ['05:59', 'nothing'],
    ['06:00', 'military'],
    ['18:59', 'military'],
    ['19:00', 'nothing'],
  ])('starts at %s in %s', (time, theme) => {
    vi.setSystemTime(at(time));
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    expect(screen.getByRole('button').textContent).toBe(theme);
    expect(bodyThemes()).toEqual([`theme-${theme}`]);
    expect(localStorage.getItem('app-theme')).toBe(theme);
  });

  it('follows the clock across 19:00 within a minute', () => {
    vi.setSystemTime(at('18:59'));
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    act(() => vi.advanceTimersByTime(60_000));
    expect(screen.getByRole('button').textContent).toBe('nothing');
  });

  it('ignores a stored theme without the manual flag, and a bad id with it', () => {
    vi.setSystemTime(at('10:00'));
    localStorage.setItem('app-theme', 'aurora');
    expect(resolveInitialTheme()).toBe('military');
    localStorage.setItem('app-theme-manual', 'true');
    localStorage.setItem('app-theme', 'blue');
    expect(resolveInitialTheme()).toBe('military');
  });
});

describe('manual pick', () => {
  it('is kept across reloads and hours', () => {
    vi.setSystemTime(at('10:00'));
    const first = render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    act(() => screen.getByRole('button').click());
    expect(bodyThemes()).toEqual(['theme-aurora']);
    first.unmount();

    vi.setSystemTime(at('23:00'));
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    act(() => vi.advanceTimersByTime(120_000));
    expect(screen.getByRole('button').textContent).toBe('aurora');
    expect(localStorage.getItem('app-theme-manual')).toBe('true');
  });

  it('sets the inline root variables for notion only', () => {
    function Switch() {
      const { setTheme } = useTheme();
      return (
        <>
          <button type="button" onClick={() => setTheme('notion')}>
            notion
          </button>
          <button type="button" onClick={() => setTheme('nothing')}>
            nothing
          </button>
        </>
      );
    }
    render(
      <ThemeProvider>
        <Switch />
      </ThemeProvider>,
    );
    const root = document.documentElement.style;
    act(() => screen.getByText('notion').click());
    expect(root.getPropertyValue('--bg-main')).toBe('#ffffff');
    expect(root.getPropertyValue('--glass-blur')).toBe('0px');
    act(() => screen.getByText('nothing').click());
    expect(root.getPropertyValue('--bg-main')).toBe('');
    expect(bodyThemes()).toEqual(['theme-nothing']);
  });
});

it('useTheme outside a provider throws', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  expect(() => render(<Probe />)).toThrow('useTheme must be used within a ThemeProvider');
});
