import { useState, type FormEvent } from 'react';
import { farmToday } from '@/platform/bridge/dates';
import { categoryForType } from '../services/cebaCategories';
import { useCebaCategories } from '../services/useCebaCategories';
import type {
  CebaAnimal,
  CebaAnimalInput,
  CebaAnimalType,
  CebaLote,
  CebaPurchaseInfo,
} from '../services/cebaTypes';
import { CategorySelect } from './CategorySelect';
import { CebaCategoryManager } from './CebaCategoryManager';
import { CebaDialog, INPUT, LABEL, LabelledInput } from './CebaDialog';

interface Props {
  animal?: CebaAnimal | null;
  lotes: readonly CebaLote[];
  onClose: () => void;
  onSave: (record: CebaAnimalInput) => Promise<void>;
}

type Record_ = CebaAnimalInput & { purchase_info?: CebaPurchaseInfo };

const startRecord = (animal?: CebaAnimal | null): Record_ => ({
  tag_number: '',
  chip_code: '',
  practical_code: '',
  animal_type: 'vacuno',
  sex: 'macho',
  category: 'novillo',
  origin: 'comprado',
  entry_date: farmToday(),
  entry_weight: 0,
  current_lote: '',
  status: 'activo',
  notes: '',
  ...(animal ?? {}),
});

export const loteOptionLabel = (l: CebaLote) => (l.owner ? `${l.name} (${l.owner})` : l.name);

/** One animal entered into fattening, or edited. */
export function CebaAnimalForm({ animal, lotes, onClose, onSave }: Props) {
  const { getFor, resolveLabel } = useCebaCategories();
  const [record, setRecord] = useState<Record_>(() => startRecord(animal));
  const [managing, setManaging] = useState(false);
  const set = (patch: Partial<Record_>) => setRecord((r) => ({ ...r, ...patch }));
  const setPurchase = (key: keyof CebaPurchaseInfo, value: string | number | undefined) =>
    setRecord((r) => {
      const info: CebaPurchaseInfo = { ...(r.purchase_info ?? {}) };
      if (value === undefined) delete info[key];
      else (info as Record<string, unknown>)[key] = value;
      return { ...r, purchase_info: info };
    });
  const type = (record.animal_type ?? 'vacuno') as CebaAnimalType;
  const hasCode = [record.tag_number, record.chip_code, record.practical_code].some(
    (c) => (c ?? '').trim() !== '',
  );
  const origin = record.origin ?? 'comprado';
  const info = record.purchase_info ?? {};

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!hasCode) return;
    await onSave(record);
  };

  return (
    <CebaDialog
      id="ceba-animal-form"
      title={animal ? 'Editar Animal' : 'Nuevo Animal de Ceba'}
      onClose={onClose}
    >
      <form onSubmit={(e) => void submit(e)} className="space-y-3">
        <fieldset>
          <legend className={LABEL}>Identificacion{!hasCode && ' (al menos un codigo requerido)'}</legend>
          <div className="grid grid-cols-1 gap-2 sm:grid-cols-3">
            <LabelledInput
              label="Arete"
              placeholder="Ej: V-001"
              value={record.tag_number ?? ''}
              onChange={(e) => set({ tag_number: e.target.value })}
            />
            <LabelledInput
              label="Chip"
              placeholder="Ej: 982000123456"
              value={record.chip_code ?? ''}
              onChange={(e) => set({ chip_code: e.target.value })}
            />
            <LabelledInput
              label="Codigo Practico"
              placeholder="Ej: Collar Rojo #3"
              value={record.practical_code ?? ''}
              onChange={(e) => set({ practical_code: e.target.value })}
            />
          </div>
        </fieldset>
        <div className="grid grid-cols-1 gap-2 sm:grid-cols-3">
          <label className={LABEL}>
            Tipo *
            <select
              className={INPUT}
              value={type}
              onChange={(e) => {
                const next = e.target.value as CebaAnimalType;
                set({ animal_type: next, category: categoryForType(record.category ?? '', getFor(next)) });
              }}
            >
              <option value="vacuno">Vacuno</option>
              <option value="bufalo">Búfalo</option>
            </select>
          </label>
          <label className={LABEL}>
            Sexo *
            <select
              className={INPUT}
              value={record.sex}
              onChange={(e) => set({ sex: e.target.value as 'macho' | 'hembra' })}
            >
              <option value="macho">Macho</option>
              <option value="hembra">Hembra</option>
            </select>
          </label>
          <div className={LABEL}>
            <span className="flex flex-wrap items-center justify-between gap-x-2">
              Categoría
              <button
                type="button"
                title="Gestionar categorías"
                className="text-xs underline"
                onClick={() => setManaging(true)}
              >
                Gestionar
              </button>
            </span>
            <CategorySelect
              label="Categoría"
              value={record.category ?? ''}
              options={getFor(type)}
              onTyped={(text) => resolveLabel(type, text)}
              onChange={(slug) => set({ category: slug })}
            />
          </div>
        </div>
        <div className="grid grid-cols-2 gap-2">
          <LabelledInput
            label="Fecha Ingreso *"
            type="date"
            required
            value={record.entry_date ?? ''}
            onChange={(e) => set({ entry_date: e.target.value })}
          />
          <label className={LABEL}>
            Peso Ingreso (kg) *
            <input
              type="number"
              required
              min={0}
              step={0.1}
              className={INPUT}
              value={record.entry_weight ?? ''}
              onChange={(e) =>
                set({
                  entry_weight:
                    e.target.value === '' ? (undefined as unknown as number) : Number(e.target.value),
                })
              }
            />
          </label>
          <label className={LABEL}>
            Origen *
            <select
              className={INPUT}
              value={origin}
              onChange={(e) => set({ origin: e.target.value as Record_['origin'] })}
            >
              <option value="comprado">Comprado</option>
              <option value="nacido_finca">Cría Propia</option>
              <option value="medianeria">Medianería</option>
            </select>
          </label>
          <label className={LABEL}>
            Lote Actual
            <select
              className={INPUT}
              value={record.current_lote ?? ''}
              onChange={(e) => set({ current_lote: e.target.value })}
            >
              <option value="">Sin asignar</option>
              {record.current_lote && !lotes.some((l) => l.name === record.current_lote) && (
                <option value={record.current_lote}>{record.current_lote}</option>
              )}
              {lotes.map((l) => (
                <option key={l.id} value={l.name}>
                  {loteOptionLabel(l)}
                </option>
              ))}
            </select>
          </label>
        </div>
        {origin !== 'nacido_finca' && (
          <fieldset className="rounded-lg border border-edge p-3">
            <legend className="px-1 text-sm font-semibold">
              {origin === 'medianeria' ? 'Datos del Socio (Medianería)' : 'Datos de Compra'}
            </legend>
            <div className="grid grid-cols-2 gap-2">
              <label className={LABEL}>
                {origin === 'medianeria' ? 'Nombre del Socio' : 'Nombre del Vendedor'}
                <input
                  className={INPUT}
                  placeholder="Nombre"
                  value={info.supplier ?? ''}
                  onChange={(e) => setPurchase('supplier', e.target.value)}
                />
              </label>
              <LabelledInput
                label="Teléfono"
                placeholder="+58..."
                value={info.supplier_phone ?? ''}
                onChange={(e) => setPurchase('supplier_phone', e.target.value)}
              />
              <LabelledInput
                label="Finca de Origen"
                placeholder="Nombre de la finca"
                value={info.origin_farm ?? ''}
                onChange={(e) => setPurchase('origin_farm', e.target.value)}
              />
              {origin === 'comprado' && (
                <label className={LABEL}>
                  Precio Kg en Pie
                  <input
                    type="number"
                    min={0}
                    step={0.01}
                    className={INPUT}
                    placeholder="Ej: 2.50 / kg"
                    value={info.purchase_price_per_kg_live ?? ''}
                    onChange={(e) =>
                      setPurchase(
                        'purchase_price_per_kg_live',
                        e.target.value === '' ? undefined : Number(e.target.value),
                      )
                    }
                  />
                </label>
              )}
              <LabelledInput
                label="N° Guía de Movilización"
                placeholder="N° guía"
                value={info.guide_number ?? ''}
                onChange={(e) => setPurchase('guide_number', e.target.value)}
              />
              <LabelledInput
                label="Placa del Transporte"
                placeholder="Placa del vehículo"
                value={info.transport_plate ?? ''}
                onChange={(e) => setPurchase('transport_plate', e.target.value)}
              />
            </div>
          </fieldset>
        )}
        <label className={LABEL}>
          Notas
          <textarea
            rows={2}
            className={INPUT}
            value={record.notes ?? ''}
            onChange={(e) => set({ notes: e.target.value })}
          />
        </label>
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Cancelar
          </button>
          <button type="submit" className="btn btn-primary">
            {animal ? 'Guardar Cambios' : 'Registrar Animal'}
          </button>
        </div>
      </form>
      {managing && <CebaCategoryManager initialType={type} onClose={() => setManaging(false)} />}
    </CebaDialog>
  );
}
