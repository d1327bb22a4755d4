import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, expect, it } from 'vitest';
import { ThemePicker } from './ThemePicker';
import { ThemeProvider } from './ThemeProvider';

beforeEach(() => localStorage.clear());

it('lists the four themes in order, marks the current one and switches on a click', () => {
  render(
    <ThemeProvider>
      <ThemePicker />
    </ThemeProvider>,
  );
  const cards = screen.getAllByRole('button');
  ['Tactical Military', 'Paper White', 'Nothing', 'Aurora'].forEach((title, i) =>
    expect(within(cards[i]).getByText(title, { exact: true })).not.toBeNull(),
  );
  fireEvent.click(within(cards[3]).getByText('Aurora', { exact: true }));
  expect(document.body.className).toBe('theme-aurora');
  const pressed = cards.filter((c) => c.getAttribute('aria-pressed') === 'true');
  expect(pressed).toHaveLength(1);
  expect(pressed[0].textContent).toContain('Aurora');
  expect(pressed[0].style.border).toBe('2px solid rgb(44, 62, 122)');
  expect(localStorage.getItem('app-theme-manual')).toBe('true');
});
