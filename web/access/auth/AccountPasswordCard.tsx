import { useState } from 'react';
import { KeyRound, Loader2 } from 'lucide-react';
import { useAuth } from './useAuth';
import { useNewPasswordForm } from './useNewPasswordForm';
import { PASSWORDS_DIFFER, describePasswordChangeError } from './passwordUpdateErrors';
import { ErrorBox, NoticeBox } from './FormMessages';
import { PasswordInput } from './PasswordInput';
import { PasswordStrengthMeter } from './PasswordStrengthMeter';

interface AccountPasswordCardProps {
  onSuccess: (text: string) => void;
  onError: (text: string) => void;
}

/** Changing the signed-in account's password from the settings. */
export function AccountPasswordCard({ onSuccess, onError }: AccountPasswordCardProps) {
  const { user } = useAuth();
  const form = useNewPasswordForm(describePasswordChangeError);
  const [saved, setSaved] = useState<string | null>(null);

  const onSave = async () => {
    setSaved(null);
    const result = await form.save();
    if (result.ok) {
      form.clear();
      setSaved('Contraseña actualizada correctamente.');
      onSuccess('Contraseña actualizada');
    } else if (result.fromService) {
      onError(result.error);
    }
  };

  return (
    <div className="glass-card-static p-5">
      <div className="mb-3 flex items-center gap-2">
        <KeyRound size={18} className="text-accent" aria-hidden="true" />
        <h3 className="font-semibold text-content">Cuenta y contraseña</h3>
      </div>
      {user?.email && (
        <p className="mb-4 break-words text-sm text-content-dim">Email de tu cuenta: {user.email}</p>
      )}
      <ErrorBox text={form.error} />
      <NoticeBox text={saved} />
      <div className="space-y-3">
        <div>
          <label htmlFor="account-password" className="mb-1.5 block text-sm font-medium text-content-dim">
            Nueva contraseña
          </label>
          <PasswordInput
            id="account-password"
            autoComplete="new-password"
            placeholder="Mínimo 8 caracteres"
            value={form.password}
            onChange={(e) => form.setPassword(e.target.value)}
            visible={form.visible}
            onToggleVisible={form.toggleVisible}
          />
          <PasswordStrengthMeter password={form.password} />
        </div>
        <div>
          <label htmlFor="account-confirm" className="mb-1.5 block text-sm font-medium text-content-dim">
            Confirmar contraseña
          </label>
          <PasswordInput
            id="account-confirm"
            autoComplete="new-password"
            placeholder="Repite la contraseña"
            value={form.confirmation}
            onChange={(e) => form.setConfirmation(e.target.value)}
            visible={form.visible}
            invalid={form.mismatch}
          />
          {form.mismatch && <p className="mt-1 text-xs text-semantic-danger">{PASSWORDS_DIFFER}</p>}
        </div>
        <button
          type="button"
          disabled={!form.canSave}
          onClick={() => void onSave()}
          className="btn btn-primary w-full"
        >
          {form.busy ? (
            <>
              <Loader2 size={16} className="animate-spin" aria-hidden="true" />
              Guardando...
            </>
          ) : (
            'Actualizar contraseña'
          )}
        </button>
      </div>
    </div>
  );
}
