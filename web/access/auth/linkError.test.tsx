import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { fakeAuth, auth } from '../testing/testCloud';
import { linkErrorText } from './linkError';

vi.mock('@/core/supabase', async () => (await import('../testing/testCloud')).cloudModule);

const { LoginScreen } = await import('./LoginScreen');
const { ThemeProvider } = await import('@/ui/theme');

const EXPIRED =
  '#error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid+or+has+expired';

describe('a failed e-mail link', () => {
  it.each([
    [EXPIRED, /ya se usó o caducó/],
    ['#error=server_error&error_description=x', /No se pudo usar el enlace/],
    ['#access_token=a&refresh_token=b&type=recovery', null],
    ['', null],
  ])('reads %s', (hash, expected) => {
    const text = linkErrorText(hash);
    if (expected === null) expect(text).toBeNull();
    else expect(text).toMatch(expected);
  });

  it('is told on the sign-in screen and leaves the address', () => {
    auth.current = fakeAuth();
    window.history.replaceState(null, '', `/?v=1${EXPIRED}`);
    render(
      <ThemeProvider>
        <LoginScreen />
      </ThemeProvider>,
    );
    expect(screen.getByRole('alert').textContent).toBe(
      'El enlace del correo ya se usó o caducó. Inicia sesión, o pide un enlace nuevo con "¿Olvidaste tu contraseña?".',
    );
    expect(window.location.hash).toBe('');
    expect(window.location.search).toBe('?v=1');
  });
});
