import { useState } from 'react';
import { supabase } from '@/core/supabase';
import { MIN_PASSWORD_LENGTH, checkNewPassword } from './passwordUpdateErrors';

export type SaveResult = { ok: true } | { ok: false; error: string; fromService: boolean };

/** State and save of a "new password + confirmation" form; `describe` turns a failure into its text. */
export function useNewPasswordForm(describe: (error: unknown) => string) {
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [visible, setVisible] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const mismatch = confirmation !== '' && confirmation !== password;
  const canSave = !busy && Array.from(password).length >= MIN_PASSWORD_LENGTH && password === confirmation;

  /** Stores the new password; on failure the typed fields stay and the text is shown. */
  const save = async (): Promise<SaveResult> => {
    setError(null);
    const invalid = checkNewPassword(password, confirmation);
    if (invalid) {
      setError(invalid);
      return { ok: false, error: invalid, fromService: false };
    }
    setBusy(true);
    try {
      const { error: failure } = await supabase.auth.updateUser({ password });
      if (failure) throw failure;
      return { ok: true };
    } catch (err) {
      const text = describe(err);
      setError(text);
      return { ok: false, error: text, fromService: true };
    } finally {
      setBusy(false);
    }
  };

  const clear = () => {
    setPassword('');
    setConfirmation('');
  };

  return {
    password,
    setPassword,
    confirmation,
    setConfirmation,
    visible,
    toggleVisible: () => setVisible((v) => !v),
    busy,
    error,
    mismatch,
    canSave,
    save,
    clear,
  };
}
