import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';
import { auth, fakeAuth } from '../testing/testCloud';

vi.mock('@/core/supabase', async () => (await import('../testing/testCloud')).cloudModule);

const { PasswordRecoveryScreen } = await import('./PasswordRecoveryScreen');
const { AuthContext, SIGNED_OUT_DEFAULT } = await import('./authContext');
const { ThemeProvider } = await import('@/ui/theme');

const clearPasswordRecovery = vi.fn();
beforeEach(() => {
  auth.current = fakeAuth();
  render(
    <ThemeProvider>
      <AuthContext.Provider
        value={{
          ...SIGNED_OUT_DEFAULT,
          loading: false,
          user: { email: 'ana@finca.test' } as never,
          clearPasswordRecovery,
        }}
      >
        <PasswordRecoveryScreen />
      </AuthContext.Provider>
    </ThemeProvider>,
  );
});

const type = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const save = () => screen.getByText('Guardar contraseña').closest('button')!;

it('enables saving only for two equal passwords of eight characters, flagging a mismatch', () => {
  type('Nueva contraseña', 'Nueva1234');
  type('Confirmar contraseña', 'Nueva12');
  expect(save().disabled).toBe(true);
  expect(screen.getByText('Las contraseñas no coinciden.')).not.toBeNull();
  type('Confirmar contraseña', 'Nueva1234');
  expect(save().disabled).toBe(false);
});

it('shows the same-password text, then the done view after a good save', async () => {
  type('Nueva contraseña', 'Nueva1234');
  type('Confirmar contraseña', 'Nueva1234');
  auth.current.updateUser.mockResolvedValueOnce({ error: new Error('same_password') });
  await act(async () => void fireEvent.click(save()));
  expect(screen.getByRole('alert').textContent).toBe('La nueva contraseña debe ser distinta de la anterior.');
  auth.current.updateUser.mockResolvedValueOnce({ error: null });
  await act(async () => void fireEvent.click(save()));
  expect(auth.current.updateUser).toHaveBeenLastCalledWith({ password: 'Nueva1234' });
  fireEvent.click(screen.getByText('Continuar a la app'));
  expect(clearPasswordRecovery).toHaveBeenCalledOnce();
});
