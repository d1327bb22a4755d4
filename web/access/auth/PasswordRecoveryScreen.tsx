import { useState, type FormEvent } from 'react';
import { CheckCircle2 } from 'lucide-react';
import { Logo } from '@/ui/brand/Logo';
import { useAuth } from './useAuth';
import { useNewPasswordForm } from './useNewPasswordForm';
import { describeRecoveryError } from './passwordUpdateErrors';
import { ErrorBox } from './FormMessages';
import { NewPasswordFields } from './NewPasswordFields';
import { SavingLabel } from './SavingLabel';

/** Setting a new password after arriving through a recovery link. */
export function PasswordRecoveryScreen() {
  const { user, clearPasswordRecovery, signOut } = useAuth();
  const form = useNewPasswordForm(describeRecoveryError);
  const [done, setDone] = useState(false);

  const onSubmit = async (e: FormEvent) => {
    e.preventDefault();
    if ((await form.save()).ok) setDone(true);
  };

  return (
    <div className="auth-page flex min-h-screen items-center justify-center p-6">
      <div className="auth-card w-full max-w-md p-8" style={{ animation: 'cx-rise 0.5s ease both' }}>
        <div className="mb-6 flex justify-center">
          <Logo size={48} />
        </div>
        {done ? (
          <div className="text-center">
            <CheckCircle2 size={48} className="mx-auto mb-3 text-semantic-success" aria-hidden="true" />
            <h2 className="text-2xl font-bold text-content">¡Listo!</h2>
            <p className="mb-6 mt-2 text-content-dim">Tu contraseña quedó guardada. Ya puedes usar la app.</p>
            <button
              type="button"
              onClick={clearPasswordRecovery}
              className="auth-btn-primary w-full py-2.5 font-semibold"
            >
              Continuar a la app
            </button>
          </div>
        ) : (
          <>
            <h2 className="text-center text-2xl font-bold text-content">Define tu contraseña</h2>
            <p className="mb-6 mt-2 break-words text-center text-sm text-content-dim">
              {user?.email && (
                <>
                  Para <strong className="text-content">{user.email}</strong>
                  <br />
                </>
              )}
              Elige una contraseña segura de al menos 8 caracteres.
            </p>
            <ErrorBox text={form.error} />
            <form onSubmit={onSubmit} className="space-y-4">
              <NewPasswordFields
                form={form}
                idPrefix="recovery"
                passwordProps={{ required: true, minLength: 8, autoFocus: true }}
              />
              <button
                type="submit"
                disabled={!form.canSave}
                className="auth-btn-primary flex w-full items-center justify-center gap-2 py-2.5 font-semibold"
              >
                <SavingLabel busy={form.busy} iconSize={18}>
                  Guardar contraseña
                </SavingLabel>
              </button>
            </form>
            <p className="mt-6 text-center text-sm">
              <button
                type="button"
                onClick={() => void signOut()}
                className="text-content-dim hover:underline"
              >
                Cerrar sesión y salir
              </button>
            </p>
          </>
        )}
      </div>
    </div>
  );
}
