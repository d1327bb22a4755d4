import type { InputHTMLAttributes } from 'react';
import type { useNewPasswordForm } from './useNewPasswordForm';
import { PASSWORDS_DIFFER } from './passwordUpdateErrors';
import { PasswordInput } from './PasswordInput';
import { PasswordStrengthMeter } from './PasswordStrengthMeter';

interface NewPasswordFieldsProps {
  form: ReturnType<typeof useNewPasswordForm>;
  /** Prefix of the two fields' ids: `<idPrefix>-password` and `<idPrefix>-confirm`. */
  idPrefix: string;
  /** Extra attributes for the first field (required, autoFocus…). */
  passwordProps?: InputHTMLAttributes<HTMLInputElement>;
}

const LABEL = 'mb-1.5 block text-sm font-medium text-content-dim';

/** The "new password" and "confirm" fields, with the strength meter and the mismatch note. */
export function NewPasswordFields({ form, idPrefix, passwordProps }: NewPasswordFieldsProps) {
  return (
    <>
      <div>
        <label htmlFor={`${idPrefix}-password`} className={LABEL}>
          Nueva contraseña
        </label>
        <PasswordInput
          id={`${idPrefix}-password`}
          {...passwordProps}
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
        <label htmlFor={`${idPrefix}-confirm`} className={LABEL}>
          Confirmar contraseña
        </label>
        <PasswordInput
          id={`${idPrefix}-confirm`}
          autoComplete="new-password"
          placeholder="Repite la contraseña"
          value={form.confirmation}
          onChange={(e) => form.setConfirmation(e.target.value)}
          visible={form.visible}
          invalid={form.mismatch}
        />
        {form.mismatch && <p className="mt-1 text-xs text-semantic-danger">{PASSWORDS_DIFFER}</p>}
      </div>
    </>
  );
}
