import { useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { AnimalCombobox } from '../parentPicker/AnimalCombobox';
import { FormField } from '../parentPicker/FormField';
import { candidateCode, mothersOn } from '../parentPicker/candidateRules';
import { useBreedingCandidates } from '../parentPicker/useBreedingCandidates';
import { BirthDialogError, inputClass } from './birthFormParts';
import { autoBirthCode } from './bulkBirths';
import { birthDateProblem, type BirthFormState } from './birthForm';
import { TitledDialog } from '@/ui/dialogs';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { farmToday } from '@/platform/bridge/dates';

export function RegisterBirthModal({
  form,
  setForm,
  onRegister,
  onClose,
}: {
  form: BirthFormState;
  setForm: Dispatch<SetStateAction<BirthFormState>>;
  onRegister: () => void | Promise<void>;
  onClose: () => void;
}) {
  const { females, males, failure, reload } = useBreedingCandidates();
  const [motherIsNew, setMotherIsNew] = useState(false);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const busy = useRef(false);
  const set = (patch: Partial<BirthFormState>) => setForm((current) => ({ ...current, ...patch }));

  const submit = async () => {
    // A second press while the first save runs would register the birth twice.
    if (busy.current) return;
    if (failure != null) {
      setError('Primero carga la lista de madres y padres con «Reintentar».');
      return;
    }
    const dateProblem = birthDateProblem(form.date);
    if (dateProblem) {
      setError(dateProblem);
      return;
    }
    if (form.mother_reference.trim() && !form.mother_animal_id && !motherIsNew) {
      setError('Selecciona la madre de la lista o créala como nueva.');
      return;
    }
    setError('');
    busy.current = true;
    setSaving(true);
    try {
      await onRegister();
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  return (
    <TitledDialog titleId="register-birth-title" title="Registrar Nacimiento" onClose={onClose}>
      <div className="space-y-3">
        {failure != null && (
          <LoadFailure
            compact
            title="No se pudo cargar la lista de madres y padres"
            failure={failure}
            onRetry={reload}
          />
        )}
        <FormField
          label="Código de la cría"
          control={
            <div className="flex gap-2">
              <input
                className={inputClass}
                placeholder="Ej: 887281"
                value={form.child_code}
                onChange={(e) => set({ child_code: e.target.value })}
              />
              <button
                type="button"
                className="rounded-lg border border-edge px-3 text-sm hover:bg-surface-hover"
                onClick={() => set({ child_code: autoBirthCode(form.date, form.mother_reference) })}
              >
                Auto
              </button>
            </div>
          }
        />
        <FormField
          label="Nombre visible"
          control={
            <input
              className={inputClass}
              value={form.child_display_name}
              onChange={(e) => set({ child_display_name: e.target.value })}
            />
          }
        />
        <div className="grid grid-cols-2 gap-3">
          <FormField
            label="Fecha"
            control={
              <input
                type="date"
                className={inputClass}
                max={farmToday()}
                value={form.date}
                onChange={(e) => set({ date: e.target.value })}
              />
            }
          />
          <FormField
            label="Sexo"
            control={
              <select className={inputClass} value={form.sex} onChange={(e) => set({ sex: e.target.value })}>
                <option value="hembra">Hembra</option>
                <option value="macho">Macho</option>
              </select>
            }
          />
          <FormField
            label="Tipo"
            control={
              <select
                className={inputClass}
                value={form.animal_type}
                onChange={(e) => set({ animal_type: e.target.value })}
              >
                <option value="vacuno">Vacuno</option>
                <option value="bufalo">Búfalo</option>
                <option value="otro">Otro</option>
              </select>
            }
          />
          <FormField
            label="Peso (kg)"
            control={
              <input
                type="number"
                className={inputClass}
                value={form.weight ?? ''}
                onChange={(e) => set({ weight: e.target.value === '' ? undefined : Number(e.target.value) })}
              />
            }
          />
        </div>
        <FormField
          label="Madre"
          control={
            <AnimalCombobox
              value={form.mother_reference}
              candidates={mothersOn(females, form.date)}
              placeholder="Busca por arete, chip o nombre"
              createLabel="Crear nueva madre"
              resolved={form.mother_animal_id ? 'existing' : motherIsNew ? 'create' : null}
              onTextChange={(text) => {
                setMotherIsNew(false);
                setError('');
                set({ mother_reference: text, mother_animal_id: undefined });
              }}
              onSelectExisting={(candidate) => {
                setMotherIsNew(false);
                setError('');
                set({ mother_reference: candidateCode(candidate), mother_animal_id: candidate.id });
              }}
              onCreateNew={(text) => {
                setMotherIsNew(true);
                setError('');
                set({ mother_reference: text, mother_animal_id: undefined });
              }}
            />
          }
        />
        <FormField
          label="Padre"
          control={
            <AnimalCombobox
              value={form.father_reference}
              candidates={males}
              placeholder="Busca por arete, chip o nombre"
              resolved={form.father_animal_id ? 'existing' : null}
              onTextChange={(text) => set({ father_reference: text, father_animal_id: undefined })}
              onSelectExisting={(candidate) =>
                set({ father_reference: candidateCode(candidate), father_animal_id: candidate.id })
              }
            />
          }
        />
        <FormField
          label="Observación"
          control={
            <textarea
              rows={2}
              className={inputClass}
              value={form.observation}
              onChange={(e) => set({ observation: e.target.value })}
            />
          }
        />
        <BirthDialogError message={error} />
        <button
          type="button"
          onClick={() => void submit()}
          disabled={saving}
          className="w-full rounded-lg bg-accent px-4 py-2.5 text-sm font-semibold text-white disabled:opacity-50"
        >
          {saving ? 'Guardando...' : 'Registrar y enlazar'}
        </button>
      </div>
    </TitledDialog>
  );
}
