import { fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { ErrorBoundary } from './ErrorBoundary';

function Broken(): never {
  throw new TypeError('x is undefined');
}

it('shows the crash screen with the error, and reloads on the button', () => {
  const log = vi.spyOn(console, 'error').mockImplementation(() => {});
  const reload = vi.fn();
  render(
    <ErrorBoundary reload={reload}>
      <Broken />
    </ErrorBoundary>,
  );
  expect(screen.getByRole('heading').textContent?.trim()).toBe('Algo salió mal');
  expect(screen.getByText('TypeError: x is undefined')).not.toBeNull();
  expect(log.mock.calls.some((c) => c[0] === 'Uncaught error:')).toBe(true);
  fireEvent.click(screen.getByText('Recargar Aplicación'));
  expect(reload).toHaveBeenCalledOnce();
});
