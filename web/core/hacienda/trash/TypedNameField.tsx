import { useId } from 'react';
import { matchesTypedName } from './trashRules';

/** The "type the farm's exact name" field of the deletion and purge dialogs. */
export function TypedNameField({
  nombre,
  value,
  onChange,
  matchTone,
  disabled,
}: {
  nombre: string;
  value: string;
  onChange: (value: string) => void;
  matchTone: 'success' | 'danger';
  disabled?: boolean;
}) {
  const id = useId();
  const matched = matchesTypedName(value, nombre);
  const border = matched
    ? matchTone === 'success'
      ? 'border-semantic-success'
      : 'border-semantic-danger'
    : 'border-edge';
  return (
    <div className="space-y-1">
      <label htmlFor={id} className="block text-sm font-medium text-content-dim">
        Para confirmar, escribe el nombre exacto de la hacienda:
      </label>
      <input
        id={id}
        className={`input w-full border ${border}`}
        placeholder={nombre}
        value={value}
        disabled={disabled}
        autoComplete="off"
        onChange={(e) => onChange(e.target.value)}
      />
    </div>
  );
}
