import { Eye, EyeOff } from 'lucide-react';
import type { InputHTMLAttributes } from 'react';

interface PasswordInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'type'> {
  visible: boolean;
  onToggleVisible?: () => void;
  invalid?: boolean;
}

/** A password field with the eye button that shows or hides its text. */
export function PasswordInput({
  visible,
  onToggleVisible,
  invalid,
  className = '',
  ...input
}: PasswordInputProps) {
  return (
    <div className="relative">
      <input
        {...input}
        type={visible ? 'text' : 'password'}
        className={`auth-input w-full px-3 py-2.5 pr-10 ${invalid ? '!border-semantic-danger' : ''} ${className}`}
      />
      {onToggleVisible && (
        <button
          type="button"
          onClick={onToggleVisible}
          aria-label={visible ? 'Ocultar contraseña' : 'Mostrar contraseña'}
          className="absolute inset-y-0 right-0 flex w-10 items-center justify-center text-content-muted hover:text-content"
        >
          {visible ? <EyeOff size={18} /> : <Eye size={18} />}
        </button>
      )}
    </div>
  );
}
