import { Trash2 } from 'lucide-react';
import { AnimalCombobox } from '../parentPicker/AnimalCombobox';
import { mothersOn, type AnimalCandidate } from '../parentPicker/candidateRules';
import type { BulkBirthDraft } from './bulkBirths';

const cell = 'w-full rounded-md border border-edge bg-surface-input px-2 py-1.5 text-sm text-content';
const GRID =
  'lg:grid lg:grid-cols-[2rem_1fr_1.4fr_1.2fr_9rem_6rem_6rem_4.5rem_1fr_2rem] lg:items-center lg:gap-2';

export function BulkBirthRowHeader() {
  return (
    <div className={`hidden text-[11px] font-bold uppercase text-content-muted ${GRID}`}>
      <span />
      <span>Cría</span>
      <span>Madre *</span>
      <span>Padre</span>
      <span>Fecha</span>
      <span>Sexo</span>
      <span>Tipo</span>
      <span>Kg</span>
      <span>Nota</span>
      <span />
    </div>
  );
}

export function BulkBirthRow({
  row,
  index,
  females,
  males,
  canRemove,
  onChange,
  onRemove,
}: {
  row: BulkBirthDraft;
  index: number;
  females: AnimalCandidate[];
  males: AnimalCandidate[];
  canRemove: boolean;
  onChange: (patch: Partial<BulkBirthDraft>) => void;
  onRemove: () => void;
}) {
  const remove = canRemove && (
    <button
      type="button"
      aria-label="Eliminar fila"
      onClick={onRemove}
      className="text-content-muted hover:text-semantic-danger"
    >
      <Trash2 size={16} />
    </button>
  );
  return (
    <div
      data-testid="bulk-birth-row"
      className={`space-y-2 rounded-lg border border-edge p-2 lg:space-y-0 lg:rounded-none lg:border-0 lg:p-0 ${GRID}`}
    >
      <div className="flex items-center justify-between lg:hidden">
        <span className="text-xs font-bold text-content-muted">Cría #{index + 1}</span>
        {remove}
      </div>
      <span className="hidden text-xs text-content-muted lg:block">{index + 1}</span>
      <input
        className={cell}
        placeholder="auto"
        title="Código de la cría (se autogenera si lo dejas vacío)"
        aria-label={`Cría fila ${index + 1}`}
        value={row.child_code}
        onChange={(e) => onChange({ child_code: e.target.value })}
      />
      <AnimalCombobox
        value={row.mother_ref}
        candidates={mothersOn(females, row.date)}
        placeholder="Buscar o crear *"
        title="Madre (obligatoria). Escribe arete/chip/nombre y elígela de la lista, o crea una ficha nueva."
        ariaLabel={`Madre fila ${index + 1}`}
        createLabel="Crear nueva madre"
        className="!py-1.5"
        resolved={row.mother_animal_id ? 'existing' : row.mother_create ? 'create' : null}
        onTextChange={(text) => onChange({ mother_ref: text, mother_animal_id: null, mother_create: false })}
        onSelectExisting={(c) =>
          onChange({ mother_ref: c.code, mother_animal_id: c.id, mother_create: false })
        }
        onCreateNew={() => onChange({ mother_animal_id: null, mother_create: true })}
      />
      <AnimalCombobox
        value={row.father_ref}
        candidates={males}
        placeholder="Buscar"
        title="Padre (opcional). Se vincula si lo eliges de la lista; si no, queda como referencia de texto."
        ariaLabel={`Padre fila ${index + 1}`}
        className="!py-1.5"
        resolved={row.father_animal_id ? 'existing' : null}
        onTextChange={(text) => onChange({ father_ref: text, father_animal_id: null })}
        onSelectExisting={(c) => onChange({ father_ref: c.code, father_animal_id: c.id })}
      />
      <input
        type="date"
        className={cell}
        aria-label={`Fecha fila ${index + 1}`}
        value={row.date}
        onChange={(e) => onChange({ date: e.target.value })}
      />
      <select
        className={cell}
        aria-label={`Sexo fila ${index + 1}`}
        value={row.sex}
        onChange={(e) => onChange({ sex: e.target.value })}
      >
        <option value="hembra">Hembra</option>
        <option value="macho">Macho</option>
      </select>
      <select
        className={cell}
        aria-label={`Tipo fila ${index + 1}`}
        value={row.animal_type}
        onChange={(e) => onChange({ animal_type: e.target.value })}
      >
        <option value="vacuno">Vacuno</option>
        <option value="bufalo">Búfalo</option>
      </select>
      <input
        type="number"
        inputMode="decimal"
        step={0.5}
        min={0}
        className={cell}
        placeholder="kg"
        title="Peso al nacer (opcional)"
        aria-label={`Kg fila ${index + 1}`}
        value={row.weight}
        onChange={(e) => onChange({ weight: e.target.value })}
      />
      <input
        className={cell}
        placeholder="Nota"
        aria-label={`Nota fila ${index + 1}`}
        value={row.notes}
        onChange={(e) => onChange({ notes: e.target.value })}
      />
      <span className="hidden lg:block">{remove}</span>
    </div>
  );
}
