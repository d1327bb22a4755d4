// The labelled fields and the closing buttons the health forms share.
import type { InputHTMLAttributes, ReactNode } from 'react';
import { INPUT_CLASS, LABEL_CLASS, PRIMARY_BUTTON, SECONDARY_BUTTON } from './formStyles';

/** A labelled input; `suggestions` offers a list to pick from while the user may still type. */
export function LabelledInput({
  id,
  label,
  suggestions,
  ...input
}: InputHTMLAttributes<HTMLInputElement> & {
  id: string;
  label: ReactNode;
  suggestions?: readonly string[];
}) {
  const listId = suggestions ? `${id}-suggestions` : undefined;
  return (
    <div>
      <label className={LABEL_CLASS} htmlFor={id}>
        {label}
      </label>
      <input id={id} list={listId} className={INPUT_CLASS} {...input} />
      {suggestions && <Suggestions id={listId!} options={suggestions} />}
    </div>
  );
}

/** The choices an input with `list={id}` offers. */
export function Suggestions({ id, options }: { id: string; options: readonly string[] }) {
  return (
    <datalist id={id}>
      {options.map((option) => (
        <option key={option} value={option} />
      ))}
    </datalist>
  );
}

/** "Cancelar" and "Guardar" at the foot of a form; saving submits it. */
export function SaveCancelButtons({ onCancel }: { onCancel: () => void }) {
  return (
    <div className="flex justify-end gap-2 pt-2">
      <button type="button" className={SECONDARY_BUTTON} onClick={onCancel}>
        Cancelar
      </button>
      <button type="submit" className={PRIMARY_BUTTON}>
        Guardar
      </button>
    </div>
  );
}
