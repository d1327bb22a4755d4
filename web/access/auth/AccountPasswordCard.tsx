import { useState } from 'react';
import { KeyRound } from 'lucide-react';
import { useAuth } from './useAuth';
import { useNewPasswordForm } from './useNewPasswordForm';
import { describePasswordChangeError } from './passwordUpdateErrors';
import { ErrorBox, NoticeBox } from './FormMessages';
import { NewPasswordFields } from './NewPasswordFields';
import { SavingLabel } from './SavingLabel';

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
        <NewPasswordFields form={form} idPrefix="account" />
        <button
          type="button"
          disabled={!form.canSave}
          onClick={() => void onSave()}
          className="btn btn-primary w-full"
        >
          <SavingLabel busy={form.busy} iconSize={16}>
            Actualizar contraseña
          </SavingLabel>
        </button>
      </div>
    </div>
  );
}
