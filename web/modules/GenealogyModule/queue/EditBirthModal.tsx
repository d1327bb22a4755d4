import { useRef, useState } from 'react';
import { Loader2, Trash2 } from 'lucide-react';
import type { BirthRecord } from '../services/birthTypes';
import { BirthDialogError, inputClass } from '../births/birthFormParts';
import { FormField } from '../parentPicker/FormField';
import { deleteBirthCascade, saveBirthRecord } from '../services/birthWorkflowService';
import { TitledDialog } from '@/ui/dialogs';
import { failureText } from '@/ui/notices/failureText';

/** dd/mm/yyyy becomes yyyy-mm-dd for the date input; other texts stay as they are. */
export function dateForInput(date: string | null | undefined): string {
  if (!date) return '';
  if (!date.includes('/')) return date;
  const [day, month, year] = date.split('/');
  return `${year}-${(month ?? '').padStart(2, '0')}-${(day ?? '').padStart(2, '0')}`;
}

const CYCLE_ALERT =
  'El parto se guardo correctamente, pero no se pudo abrir automaticamente el ciclo reproductivo de la madre.\n\nVe al modulo Reproduccion y presiona "Sincronizar" para reintentar.';

export function EditBirthModal({
  birth,
  onClose,
  onSaved,
  onDeleted,
}: {
  birth: BirthRecord;
  onClose: () => void;
  onSaved: (birth: BirthRecord) => void;
  onDeleted: () => void;
}) {
  const [form, setForm] = useState<BirthRecord>(() => ({ ...birth, date: dateForInput(birth.date) }));
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const busy = useRef(false);
  const [confirming, setConfirming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const set = (patch: Partial<BirthRecord>) => setForm((current) => ({ ...current, ...patch }));

  const save = async () => {
    // A second press while the first save runs would save the birth twice.
    if (busy.current) return;
    busy.current = true;
    setSaving(true);
    setError('');
    try {
      const saved = await saveBirthRecord(form);
      if (saved._reproductionCycleWarning) {
        console.warn(
          '[EditBirthModal] Parto guardado, pero fallo abrir el ciclo reproductivo:',
          saved._reproductionCycleWarning,
        );
        window.alert(CYCLE_ALERT);
      }
      onSaved({ ...saved, date: dateForInput(saved.date) });
    } catch (failure) {
      setError(failureText(failure, 'No se pudo guardar el nacimiento. Vuelve a intentarlo.'));
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  const remove = async () => {
    if (!birth.id) return;
    setDeleting(true);
    setError('');
    try {
      await deleteBirthCascade(birth.id);
      onDeleted();
    } catch (failure) {
      setError(failureText(failure, 'No se pudo eliminar el nacimiento. Vuelve a intentarlo.'));
      setConfirming(false);
    } finally {
      setDeleting(false);
    }
  };

  return (
    <TitledDialog titleId="edit-birth-title" title="Editar nacimiento" onClose={onClose}>
      <div className="space-y-3">
        <BirthDialogError message={error} />
        <FormField
          label="Código de la cría"
          control={
            <input
              className={inputClass}
              value={form.child_code ?? ''}
              onChange={(e) => set({ child_code: e.target.value })}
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
                value={form.date}
                onChange={(e) => set({ date: e.target.value })}
              />
            }
          />
          <FormField
            label="Sexo"
            control={
              <select
                className={inputClass}
                value={(form.sex ?? '').toLowerCase()}
                onChange={(e) => set({ sex: e.target.value })}
              >
                <option value="hembra">Hembra</option>
                <option value="macho">Macho</option>
              </select>
            }
          />
          <FormField
            label="Madre"
            control={
              <input
                className={inputClass}
                placeholder="Código o nombre"
                value={form.mother_id ?? ''}
                onChange={(e) => set({ mother_id: e.target.value })}
              />
            }
          />
          <FormField
            label="Padre"
            control={
              <input
                className={inputClass}
                placeholder="Código o nombre"
                value={form.father_id ?? ''}
                onChange={(e) => set({ father_id: e.target.value })}
              />
            }
          />
          <FormField
            label="Condición"
            control={
              <select
                className={inputClass}
                value={form.condition || 'Sano'}
                onChange={(e) => set({ condition: e.target.value })}
              >
                <option value="Sano">Sano</option>
                <option value="Enfermo">Enfermo</option>
                <option value="Muerto">Muerto</option>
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
          label="Observación"
          control={
            <textarea
              rows={2}
              className={inputClass}
              value={form.observation ?? ''}
              onChange={(e) => set({ observation: e.target.value })}
            />
          }
        />
        <button
          type="button"
          disabled={saving || deleting}
          onClick={() => void save()}
          className="flex w-full items-center justify-center gap-2 rounded-lg bg-accent px-4 py-2.5 text-sm font-semibold text-white disabled:opacity-50"
        >
          {saving && <Loader2 size={16} className="animate-spin" />}
          {saving ? 'Guardando...' : 'Guardar cambios'}
        </button>
        <hr className="border-edge" />
        {confirming ? (
          <div className="space-y-2 rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-3">
            <p className="text-sm text-semantic-danger">
              ¿Eliminar este nacimiento y la cría asociada? La acción también elimina el registro reproductivo
              y de destete vinculados. No se puede deshacer.
            </p>
            <div className="flex gap-2">
              <button
                type="button"
                disabled={deleting}
                onClick={() => setConfirming(false)}
                className="flex-1 rounded-lg border border-edge px-3 py-2 text-sm disabled:opacity-50"
              >
                Cancelar
              </button>
              <button
                type="button"
                disabled={deleting}
                onClick={() => void remove()}
                className="flex flex-1 items-center justify-center gap-2 rounded-lg bg-semantic-danger px-3 py-2 text-sm font-semibold text-white disabled:opacity-50"
              >
                {deleting && <Loader2 size={16} className="animate-spin" />}
                {deleting ? 'Eliminando...' : 'Sí, eliminar'}
              </button>
            </div>
          </div>
        ) : (
          <button
            type="button"
            disabled={saving || deleting || !birth.id}
            onClick={() => setConfirming(true)}
            className="flex w-full items-center justify-center gap-2 rounded-lg border border-semantic-danger/40 px-3 py-2 text-sm text-semantic-danger disabled:opacity-50"
          >
            <Trash2 size={16} /> Eliminar nacimiento
          </button>
        )}
      </div>
    </TitledDialog>
  );
}
