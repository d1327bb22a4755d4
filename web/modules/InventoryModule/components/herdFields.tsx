// The fields the herd dialogs (entry, exit, edit, transfer) share, with their look.
import type { ReactNode } from 'react';
import { Settings } from 'lucide-react';
export const inputClass =
  'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content outline-none focus:border-accent';
export const labelClass = 'mb-1 block text-xs font-medium text-content-dim';

/** Marks a field the form cannot go without. */
export const Star = () => <span className="text-semantic-danger">*</span>;

type Setter = (value: string) => void;

/** How many head a counted movement carries, of which kind and sex. */
export function HeadCountFields(props: {
  quantity: string;
  /** The quantity's refusal, shown under it. */
  quantityError?: string | null;
  animalType: string;
  sex: string;
  onQuantity: Setter;
  onAnimalType: Setter;
  onSex: Setter;
}) {
  return (
    <>
      <label>
        <span className={labelClass}>
          Cantidad <Star />
        </span>
        <input
          className={inputClass}
          inputMode="decimal"
          aria-label="Cantidad"
          aria-invalid={props.quantityError ? true : undefined}
          aria-describedby={props.quantityError ? 'head-count-error' : undefined}
          placeholder="0"
          value={props.quantity}
          onChange={(e) => props.onQuantity(e.target.value)}
        />
        {props.quantityError && (
          <span id="head-count-error" role="alert" className="mt-1 block text-xs text-semantic-danger">
            {props.quantityError}
          </span>
        )}
      </label>
      <label>
        <span className={labelClass}>Tipo</span>
        <select
          className={inputClass}
          value={props.animalType}
          onChange={(e) => props.onAnimalType(e.target.value)}
        >
          <option value="vacuno">Vacuno</option>
          <option value="bufalo">Búfalo</option>
        </select>
      </label>
      <label>
        <span className={labelClass}>Sexo</span>
        <select className={inputClass} value={props.sex} onChange={(e) => props.onSex(e.target.value)}>
          <option value="mixto">Mixto</option>
          <option value="macho">Macho</option>
          <option value="hembra">Hembra</option>
        </select>
      </label>
    </>
  );
}

/** The optional total weight of all the head. */
export function TotalWeightField({
  value,
  onChange,
  problem = null,
}: {
  value: string;
  onChange: Setter;
  /** Why the typed weight cannot be kept, shown under the field. */
  problem?: string | null;
}) {
  return (
    <label>
      <span className={labelClass}>
        Peso kg <span className="text-content-muted">(opc.)</span>
      </span>
      <input
        className={inputClass}
        inputMode="decimal"
        placeholder="Total"
        aria-invalid={problem !== null}
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
      {problem && <span className="mt-1 block text-xs font-medium text-semantic-danger">{problem}</span>}
    </label>
  );
}

/** The optional free note across the form's width. */
export function NotesField({ value, onChange }: { value: string; onChange: Setter }) {
  return (
    <label className="sm:col-span-2">
      <span className={labelClass}>
        Notas <span className="text-content-muted">(opcional)</span>
      </span>
      <input
        className={inputClass}
        placeholder="Detalle adicional..."
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
    </label>
  );
}

/** A lot typed or picked from the farm's lots (`listId`), with the way into the lots' manager. */
export function LoteInputField(props: {
  id: string;
  listId: string;
  label: ReactNode;
  placeholder: string;
  value: string;
  onChange: Setter;
  onManage: () => void;
}) {
  return (
    <div>
      <span className="flex items-center justify-between">
        <label htmlFor={props.id} className={labelClass}>
          {props.label}
        </label>
        <button
          type="button"
          className="mb-1 flex items-center gap-1 text-xs text-accent"
          onClick={props.onManage}
        >
          <Settings size={12} /> Gestionar
        </button>
      </span>
      <input
        id={props.id}
        className={inputClass}
        list={props.listId}
        placeholder={props.placeholder}
        value={props.value}
        onChange={(e) => props.onChange(e.target.value)}
      />
    </div>
  );
}
