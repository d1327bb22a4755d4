import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { LOAD_FAILURE_ADVICE, LoadFailure } from './LoadFailure';
import { OFFLINE_TEXT, SESSION_ENDED_TEXT, sessionEnded } from './failureText';

afterEach(() => vi.restoreAllMocks());

it.each([
  ['a lost connection', new TypeError('Failed to fetch'), OFFLINE_TEXT],
  ['an ended session', sessionEnded(), SESSION_ENDED_TEXT],
  [
    'a time-out the database explains',
    { code: '57014', message: 'La consulta tardó demasiado.' },
    'La consulta tardó demasiado.',
  ],
  ['a failure nobody describes', { code: 'XX000', message: 'caída' }, LOAD_FAILURE_ADVICE],
])('%s is said where the data would be, with "Reintentar"', (_name, failure, advice) => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  render(<LoadFailure title="No se pudieron cargar las ventas" failure={failure} onRetry={() => {}} />);
  const box = screen.getByRole('alert');
  expect(box.textContent).toContain('No se pudieron cargar las ventas');
  expect(box.textContent).toContain(advice);
  expect(box.textContent).not.toMatch(/caída|No autenticado/);
  expect(screen.getByRole('button', { name: 'Reintentar' })).toBeTruthy();
});

it('"Reintentar" reads again once, and waits while the read runs', async () => {
  let finish = () => {};
  const onRetry = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
  render(<LoadFailure title="No se pudo cargar la bodega" failure={new Error('x')} onRetry={onRetry} />);
  const button = screen.getByRole('button', { name: 'Reintentar' }) as HTMLButtonElement;
  fireEvent.click(button);
  fireEvent.click(button);
  expect(onRetry).toHaveBeenCalledTimes(1);
  expect(button.disabled).toBe(true);
  await act(async () => finish());
  expect(button.disabled).toBe(false);
});

it('a retry that throws leaves the box ready for another one', async () => {
  const onRetry = vi.fn(async () => {
    throw new TypeError('Failed to fetch');
  });
  render(<LoadFailure title="No se pudo cargar la ceba" failure={new Error('x')} onRetry={onRetry} />);
  const button = screen.getByRole('button', { name: 'Reintentar' }) as HTMLButtonElement;
  await act(async () => fireEvent.click(button));
  expect(button.disabled).toBe(false);
  await act(async () => fireEvent.click(button));
  expect(onRetry).toHaveBeenCalledTimes(2);
});
