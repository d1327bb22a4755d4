import { useState, type FormEvent } from 'react';
import { farmToday } from '@/platform/bridge/dates';
import type { CebaWeighingInput } from '../services/cebaTypes';
import { CebaDialog, FormButtons, INPUT, LABEL, LabelledInput } from './CebaDialog';

interface Props {
  animalId: string;
  onClose: () => void;
  onSave: (weighing: CebaWeighingInput) => Promise<void>;
}

/** One weighing of one animal. */
export function CebaWeighingForm({ animalId, onClose, onSave }: Props) {
  const [record, setRecord] = useState<CebaWeighingInput>(() => ({
    animal_id: animalId,
    date: farmToday(),
    weight: 0,
    body_condition: 3,
    notes: '',
  }));
  const set = (patch: Partial<CebaWeighingInput>) => setRecord((r) => ({ ...r, ...patch }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!(record.weight > 0)) return;
    await onSave(record);
  };

  return (
    <CebaDialog id="ceba-weighing-form" title="Registrar Pesaje" size="sm" onClose={onClose}>
      <form onSubmit={(e) => void submit(e)} className="space-y-3">
        <LabelledInput
          label="Fecha *"
          type="date"
          required
          value={record.date}
          onChange={(e) => set({ date: e.target.value })}
        />
        <LabelledInput
          label="Peso (kg) *"
          type="number"
          required
          min={0}
          step={0.1}
          value={record.weight > 0 ? record.weight : ''}
          onChange={(e) => set({ weight: Number(e.target.value) || 0 })}
        />
        <label className={LABEL}>
          Condición Corporal (1-5)
          <input
            type="range"
            min={1}
            max={5}
            step={1}
            className="w-full"
            value={record.body_condition ?? 3}
            onChange={(e) => set({ body_condition: Number(e.target.value) })}
          />
          <span className="flex justify-between text-[11px]">
            <span>1 - Flaco</span>
            <strong>{record.body_condition}</strong>
            <span>5 - Gordo</span>
          </span>
        </label>
        <label className={LABEL}>
          Notas
          <input
            className={INPUT}
            placeholder="Observaciones..."
            value={record.notes ?? ''}
            onChange={(e) => set({ notes: e.target.value })}
          />
        </label>
        <FormButtons submit="Registrar Peso" onCancel={onClose} />
      </form>
    </CebaDialog>
  );
}
