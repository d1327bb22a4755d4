import { useState } from 'react';
import { useModuleFeatureFlags } from '@/core/featureFlags/useModuleFeatureFlags';
import { updateAnimal } from '@/core/animals/animalService';
import type { Animal, AnimalPatch } from '@/core/animals/animalTypes';
import { animalSaveErrorMessage } from '../fichaService';
import { formatFichaDate } from '../formatFichaDate';
import { BUTTON, INPUT, LABEL, PRIMARY } from '../fichaUi';
import { BreedCompositionPanel } from './BreedCompositionPanel';
import { ExitForm } from './ExitForm';
import { GestationNotice } from './GestationNotice';
import { MergePanel } from './MergePanel';
import { useFichaNeighbours } from '../fichaNeighbours';

const EDITED = [
  'code',
  'display_name',
  'chip_code',
  'practical_code',
  'animal_type',
  'sex',
  'origin',
  'birth_date',
  'breed',
  'color_markings',
  'physical_marks',
  'entry_weight',
  'current_weight',
  'notes',
] as const;
type Form = Pick<Animal, (typeof EDITED)[number]>;

const formOf = (animal: Animal): Form =>
  Object.fromEntries(EDITED.map((key) => [key, animal[key]])) as unknown as Form;

type Field =
  | { key: keyof Form; label: string; kind: 'text' | 'date' | 'number' | 'area' }
  | { key: keyof Form; label: string; kind: 'select'; options: [string, string][] };

const FIELDS: Field[] = [
  { key: 'code', label: 'Código (Arete)', kind: 'text' },
  { key: 'display_name', label: 'Nombre', kind: 'text' },
  { key: 'chip_code', label: 'Chip', kind: 'text' },
  { key: 'practical_code', label: 'Código Práctico', kind: 'text' },
  {
    key: 'animal_type',
    label: 'Tipo',
    kind: 'select',
    options: [
      ['vacuno', 'Vacuno'],
      ['bufalo', 'Búfalo'],
    ],
  },
  {
    key: 'sex',
    label: 'Sexo',
    kind: 'select',
    options: [
      ['hembra', 'Hembra'],
      ['macho', 'Macho'],
    ],
  },
  {
    key: 'origin',
    label: 'Origen',
    kind: 'select',
    options: [
      ['nacido_finca', 'Nacido en finca'],
      ['comprado', 'Comprado'],
    ],
  },
  { key: 'birth_date', label: 'Fecha Nacimiento', kind: 'date' },
  { key: 'breed', label: 'Raza', kind: 'text' },
  { key: 'color_markings', label: 'Color / Marcas', kind: 'text' },
  { key: 'physical_marks', label: 'Señas Físicas', kind: 'text' },
  { key: 'entry_weight', label: 'Peso Entrada (kg)', kind: 'number' },
  { key: 'current_weight', label: 'Peso Actual (kg)', kind: 'number' },
  { key: 'notes', label: 'Notas', kind: 'area' },
];

/** The animal's identity and general data, its editing, breed shares and duplicate merge. */
export function InformacionSection({ animal, refresh }: { animal: Animal; refresh: () => void }) {
  const { isEnabled } = useModuleFeatureFlags();
  const [editing, setEditing] = useState(false);
  const [form, setForm] = useState<Form>(() => formOf(animal));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [merging, setMerging] = useState(false);
  const [exiting, setExiting] = useState(false);
  const { herd } = useFichaNeighbours();
  const active = animal.status === 'activo';

  const save = async () => {
    setError('');
    const code = (form.code ?? '').trim();
    if (!code) {
      setError('El código (arete) es obligatorio.');
      return;
    }
    // The database refuses these too, but in words of its own.
    if (code.length > 100) {
      setError('El código (arete) admite hasta 100 caracteres.');
      return;
    }
    if ((form.entry_weight ?? 0) < 0 || (form.current_weight ?? 0) < 0) {
      setError('El peso no puede ser negativo.');
      return;
    }
    setSaving(true);
    try {
      await updateAnimal(animal.id, { ...form, code } as AnimalPatch);
      setEditing(false);
      refresh();
    } catch (e) {
      setError(animalSaveErrorMessage(code, e));
    } finally {
      setSaving(false);
    }
  };

  if (editing) {
    return (
      <div>
        <div className="mb-3 flex items-center justify-between">
          <h3 className="font-semibold">Editar Información</h3>
          <div className="flex gap-2">
            <button
              type="button"
              className={BUTTON}
              onClick={() => {
                setForm(formOf(animal));
                setError('');
                setEditing(false);
              }}
            >
              Cancelar
            </button>
            <button type="button" className={PRIMARY} disabled={saving} onClick={() => void save()}>
              {saving ? 'Guardando...' : 'Guardar'}
            </button>
          </div>
        </div>
        {error && (
          <p role="alert" className="mb-3 rounded-lg bg-semantic-danger/10 p-2 text-sm text-semantic-danger">
            {error}
          </p>
        )}
        <div className="grid grid-cols-2 gap-3">
          {FIELDS.map((field) => (
            <FormField key={field.key} field={field} form={form} setForm={setForm} />
          ))}
        </div>
      </div>
    );
  }

  const rows: [string, string | null][] = [
    ['Código / Arete', animal.code],
    ['Chip', animal.chip_code],
    ['Código Práctico', animal.practical_code],
    ['Nombre', animal.display_name],
    ['Tipo', animal.animal_type],
    ['Sexo', animal.sex],
    ['Raza', animal.breed],
    ['Color / Marcas', animal.color_markings],
    ['Señas Físicas', animal.physical_marks],
    ['Fecha Nacimiento', animal.birth_date ? formatFichaDate(animal.birth_date) : null],
    ['Peso Entrada', animal.entry_weight ? `${animal.entry_weight} kg` : null],
    ['Peso Actual', animal.current_weight ? `${animal.current_weight} kg` : null],
    ['Lote Actual', animal.current_lote],
    ['Origen', animal.origin],
    ['Estado', animal.status],
  ];

  return (
    <div className="space-y-4">
      {(animal.chip_code || animal.practical_code) && (
        <div className="flex flex-wrap gap-2 text-xs">
          {animal.code && (
            <span className="rounded-full bg-accent/10 px-2 py-1 text-accent">Arete: {animal.code}</span>
          )}
          {animal.chip_code && (
            <span className="rounded-full bg-semantic-success/10 px-2 py-1 text-semantic-success">
              Chip: {animal.chip_code}
            </span>
          )}
          {animal.practical_code && (
            <span className="rounded-full bg-semantic-warning/10 px-2 py-1 text-semantic-warning">
              Practico: {animal.practical_code}
            </span>
          )}
        </div>
      )}
      {animal.sex === 'hembra' && <GestationNotice animalId={animal.id} />}
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Información General</h3>
        <div className="flex gap-2">
          {active && herd && (
            <button type="button" className={BUTTON} onClick={() => setExiting((open) => !open)}>
              Dar de baja
            </button>
          )}
          <button
            type="button"
            className={BUTTON}
            onClick={() => {
              setForm(formOf(animal));
              setEditing(true);
            }}
          >
            Editar
          </button>
        </div>
      </div>
      {exiting && active && herd && (
        <ExitForm
          animalId={animal.id}
          birthDate={animal.birth_date}
          exitAnimals={herd.exitAnimals}
          onClose={() => setExiting(false)}
          onDone={refresh}
        />
      )}
      <dl className="divide-y divide-edge rounded-xl border border-edge" data-testid="ficha-data-card">
        {rows.map(([label, value]) => (
          <div key={label} className="flex justify-between gap-4 px-3 py-2 text-sm">
            <dt className="text-content-dim">{label}</dt>
            <dd className={`min-w-0 break-words text-right ${value ? '' : 'text-content-muted'}`}>
              {value || '—'}
            </dd>
          </div>
        ))}
        {animal.notes && (
          <div className="px-3 py-2 text-sm">
            <p className="text-content-dim">Notas</p>
            <p className="whitespace-pre-wrap break-words">{animal.notes}</p>
          </div>
        )}
      </dl>
      {isEnabled('genetics.breed_composition') && (
        <BreedCompositionPanel animalId={animal.id} onSaved={refresh} />
      )}
      {merging ? (
        <MergePanel kept={animal} onMerged={refresh} />
      ) : (
        <button type="button" className="text-sm text-accent underline" onClick={() => setMerging(true)}>
          Fusionar con otro animal (duplicados)
        </button>
      )}
    </div>
  );
}

function FormField({
  field,
  form,
  setForm,
}: {
  field: Field;
  form: Form;
  setForm: (update: (form: Form) => Form) => void;
}) {
  const value = form[field.key];
  const set = (next: unknown) => setForm((f) => ({ ...f, [field.key]: next }));
  const id = `ficha-${field.key}`;
  const label = (
    <label htmlFor={id} className={LABEL}>
      {field.label}
    </label>
  );
  if (field.kind === 'select') {
    // A stored value outside the options stays until the user picks one.
    const known = field.options.some(([v]) => v === value);
    return (
      <div>
        {label}
        <select
          id={id}
          className={INPUT}
          value={known ? String(value) : field.options[0][0]}
          onChange={(e) => set(e.target.value)}
        >
          {field.options.map(([v, text]) => (
            <option key={v} value={v}>
              {text}
            </option>
          ))}
        </select>
      </div>
    );
  }
  if (field.kind === 'area') {
    return (
      <div className="col-span-2">
        {label}
        <textarea
          id={id}
          rows={3}
          className={INPUT}
          value={String(value ?? '')}
          onChange={(e) => set(e.target.value || null)}
        />
      </div>
    );
  }
  return (
    <div>
      {label}
      <input
        id={id}
        type={field.kind}
        min={field.kind === 'number' ? 0 : undefined}
        step={field.kind === 'number' ? 'any' : undefined}
        className={INPUT}
        value={value === null || value === undefined ? '' : String(value)}
        onChange={(e) => {
          if (field.kind !== 'number') return set(e.target.value || null);
          const n = e.target.valueAsNumber;
          set(e.target.value === '' || Number.isNaN(n) ? null : n);
        }}
      />
    </div>
  );
}
