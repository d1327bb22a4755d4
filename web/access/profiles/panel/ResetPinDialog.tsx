import { useId, useState } from 'react';
import { Loader2 } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { setProfilePin, type ListedProfile } from '../profileService';
import { digitsOnly, validPin } from './pinField';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  profile: ListedProfile;
  onClose: () => void;
  onDone: (message: string) => void;
  onError: (message: string) => void;
}

/** The owner sets a new PIN, which also lifts a lock-out. */
export function ResetPinDialog({ profile, onClose, onDone, onError }: Props) {
  const titleId = useId();
  const [pin, setPin] = useState('');
  const [saving, setSaving] = useState(false);
  const close = () => {
    setPin('');
    onClose();
  };
  const reset = async () => {
    if (!validPin(pin)) return onError('PIN debe ser 4-6 dígitos');
    setSaving(true);
    try {
      await setProfilePin(profile.id, pin, null);
      setPin('');
      onDone(`PIN de ${profile.display_name} reseteado`);
    } catch (error) {
      onError(failureText(error, 'Error'));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Modal isOpen size="sm" labelledBy={titleId} onClose={close}>
      <form
        className="glass-card-static space-y-4 p-6"
        onSubmit={(e) => {
          e.preventDefault();
          void reset();
        }}
      >
        <h2 id={titleId} className="text-lg font-bold text-content">
          Resetear PIN
        </h2>
        <p className="text-sm text-content-dim">
          Pon el PIN nuevo para <strong>{profile.display_name}</strong>.
        </p>
        <input
          className="input w-full text-center font-mono tracking-[0.5em]"
          inputMode="numeric"
          autoComplete="off"
          autoFocus
          placeholder="Nuevo PIN"
          aria-label="Nuevo PIN"
          value={pin}
          onChange={(e) => setPin(digitsOnly(e.target.value))}
        />
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={close}>
            Cancelar
          </button>
          <button type="submit" className="btn btn-primary" disabled={saving || pin.length < 4}>
            {saving && <Loader2 size={14} className="animate-spin" aria-hidden="true" />} Resetear
          </button>
        </div>
      </form>
    </Modal>
  );
}
