import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { auth, fakeAuth } from '../testing/testCloud';

vi.mock('@/core/supabase', async () => (await import('../testing/testCloud')).cloudModule);
vi.mock('@/platform/deployment', () => ({ deployment: { webEditionUrl: 'https://app.finca.test' } }));

const { LoginScreen } = await import('./LoginScreen');
const { ThemeProvider } = await import('@/ui/theme');

const email = () => screen.getByLabelText('Email') as HTMLInputElement;
const password = () => screen.getByLabelText('Contraseña') as HTMLInputElement;
const submit = async () => {
  await act(async () => void fireEvent.submit(email().form!));
};

beforeEach(() => {
  auth.current = fakeAuth();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  render(
    <ThemeProvider>
      <LoginScreen />
    </ThemeProvider>,
  );
  fireEvent.change(email(), { target: { value: 'ana@finca.test' } });
});

describe('LoginScreen', () => {
  it('a wrong password shows the Spanish text, keeps the form and frees the button', async () => {
    auth.current.signInWithPassword.mockResolvedValue({ error: new Error('Invalid login credentials') });
    fireEvent.change(password(), { target: { value: 'incorrecta1' } });
    await submit();
    expect(auth.current.signInWithPassword).toHaveBeenCalledWith({
      email: 'ana@finca.test',
      password: 'incorrecta1',
    });
    expect(screen.getByRole('alert').textContent).toBe('Email o contraseña incorrectos. Verifica tus datos.');
    expect(password().value).toBe('incorrecta1');
    expect(screen.getByText('Iniciar Sesión').closest('button')!.disabled).toBe(false);
  });

  it('a cloud that cannot be reached gives the connection text', async () => {
    auth.current.signInWithPassword.mockRejectedValue(Object.assign(new TypeError('Failed to fetch')));
    await submit();
    expect(screen.getByRole('alert').textContent).toBe('Error de conexión. Intenta de nuevo.');
    expect(screen.getByText('Iniciar Sesión').closest('button')!.disabled).toBe(false);
  });

  it('sign-up that needs confirmation shows the notice under its title', async () => {
    fireEvent.click(screen.getByText('Regístrate gratis'));
    expect(screen.getByText('Crea tu cuenta')).not.toBeNull();
    auth.current.signUp.mockResolvedValue({ data: { user: { id: 'u' }, session: null }, error: null });
    fireEvent.change(password(), { target: { value: 'Segura123!' } });
    expect(screen.getByText('Seguridad: Fuerte')).not.toBeNull();
    await submit();
    expect(auth.current.signUp).toHaveBeenCalledWith({
      email: 'ana@finca.test',
      password: 'Segura123!',
      options: { emailRedirectTo: window.location.origin },
    });
    expect(screen.getByText('¡Cuenta creada!')).not.toBeNull();
    expect(screen.getByText('Revisa tu correo electrónico para confirmar tu cuenta.')).not.toBeNull();
  });

  it('a mode change keeps the e-mail and empties the password, the error and the notice', async () => {
    auth.current.signInWithPassword.mockResolvedValue({ error: new Error('Email not confirmed') });
    fireEvent.change(password(), { target: { value: 'algo12345' } });
    await submit();
    fireEvent.click(screen.getByText('Registrarse'));
    expect(email().value).toBe('ana@finca.test');
    expect(password().value).toBe('');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('the forgotten-password mode sends the link to the web edition', async () => {
    fireEvent.click(screen.getByText('¿Olvidaste tu contraseña?'));
    expect(screen.queryByLabelText('Contraseña')).toBeNull();
    auth.current.resetPasswordForEmail.mockResolvedValue({ error: null });
    await submit();
    expect(auth.current.resetPasswordForEmail).toHaveBeenCalledWith('ana@finca.test', {
      redirectTo: 'https://app.finca.test',
    });
    expect(screen.getByText('Correo enviado')).not.toBeNull();
    fireEvent.click(screen.getByText('← Volver al inicio de sesión'));
    expect(screen.getByText('Bienvenido de nuevo')).not.toBeNull();
  });

  it('the form itself asks for eight characters', () => {
    expect(password().minLength).toBe(8);
    expect(password().required).toBe(true);
  });
});
