import { passwordStrength } from './passwordStrength';

/** Four bars and a label under a new-password field; hidden while the field is empty. */
export function PasswordStrengthMeter({ password }: { password: string }) {
  if (password === '') return null;
  const result = passwordStrength(password);
  return (
    <div className="mt-2" data-testid="password-strength">
      <div className="flex gap-1">
        {[1, 2, 3, 4].map((n) => (
          <span
            key={n}
            className={`h-1 flex-1 rounded-full ${n <= result.score ? result.color : 'bg-surface-input'}`}
          />
        ))}
      </div>
      <p className="mt-1 text-xs text-content-dim">Seguridad: {result.label}</p>
    </div>
  );
}
