import { useRef, useState } from 'react';
import { Modal } from '@/ui/dialogs';
import { LoteInputField, inputClass, labelClass } from './herdFields';
import { useLotes } from '@/core/lotes/useLotes';
import { createLote } from '@/core/lotes/loteService';
import { isoToDisplayDate, farmToday, toIsoDateLoose } from '@/platform/bridge/dates';
import { useInventoryOwners } from '../services/inventoryOwners';
import { lotMoveRecords } from '../services/movementsTab';
import type { InventoryMovementRecord } from '../services/inventoryTypes';
import { LoteManagerLayer } from './LoteManagerLayer';

const BASE_ACTIONS = [
  { value: 'Entrada', label: 'Entrada (+)' },
  { value: 'Salida', label: 'Salida (-)' },
  { value: 'Traslado', label: 'Traslado (↔)' },
];
const KIND_SUGGESTIONS = [
  'Vaca',
  'Toro',
  'Becerro',
  'Becerra',
  'Mauto',
  'Mauta',
  'Novilla',
  'Búfala',
  'Bucerro',
];

interface Props {
  movement: InventoryMovementRecord;
  onClose: () => void;
  /** One record, or the two halves of a move between lots; rejects when the save failed. */
  onSave: (
    records: InventoryMovementRecord | [InventoryMovementRecord, InventoryMovementRecord],
  ) => Promise<void>;
}

/** Edits a stored movement; a move between lots turns it into two. */
export function MovementFormModal({ movement, onClose, onSave }: Props) {
  const { lotes, loteNames, refresh } = useLotes();
  const { owners } = useInventoryOwners();
  const [date, setDate] = useState(() => (movement.date ? toIsoDateLoose(movement.date) : farmToday()));
  const [action, setAction] = useState(movement.action || 'Entrada');
  const [owner, setOwner] = useState(movement.owner);
  const [quantity, setQuantity] = useState(String(movement.quantity || 1));
  const [lote, setLote] = useState(movement.lote);
  const [toLote, setToLote] = useState('');
  const [sex, setSex] = useState(movement.sex || 'Hembra');
  const [kind, setKind] = useState(movement.animal_type || 'Vaca');
  const [weight, setWeight] = useState(movement.weight === undefined ? '' : String(movement.weight));
  const [observation, setObservation] = useState(movement.observation);
  const [managing, setManaging] = useState(false);
  const [saving, setSaving] = useState(false);
  // A second press before the re-render must not save again.
  const busy = useRef(false);
  const moving = action === 'Traslado';
  const actions = BASE_ACTIONS.some((a) => a.value === (movement.action || 'Entrada'))
    ? BASE_ACTIONS
    : [...BASE_ACTIONS, { value: movement.action, label: movement.action }];

  const ensureLote = async (name: string) => {
    const wanted = name.trim();
    if (!wanted || lotes.some((l) => l.nombre.trim().toLowerCase() === wanted.toLowerCase())) return;
    try {
      await createLote({ nombre: wanted, tipo: 'custom' });
      await refresh();
    } catch {
      // The movement keeps its lot text; the lot can be made later from "Gestionar".
    }
  };

  const save = async () => {
    if (busy.current) return;
    busy.current = true;
    setSaving(true);
    const base = {
      date: isoToDisplayDate(date),
      quantity: Number(quantity) || 0,
      weight: weight.trim() === '' ? undefined : Number(weight),
      owner,
      observation,
      sex,
      animal_type: kind,
    };
    try {
      if (moving) {
        await Promise.all([ensureLote(lote), ensureLote(toLote)]);
        await onSave(lotMoveRecords(base, movement.id, lote, toLote));
      } else {
        await ensureLote(lote);
        await onSave({ ...base, id: movement.id, lote: lote.trim() ? lote : 'General', action });
      }
    } catch {
      // The screen has said what failed; the form stays as typed.
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  return (
    <>
      <Modal
        isOpen
        onClose={() => {}}
        closeOnBackdrop={false}
        closeOnEsc={false}
        size="lg"
        labelledBy="movement-form-title"
      >
        <div className="max-h-[90vh] overflow-y-auto rounded-xl border border-edge bg-surface-card p-5 text-content">
          <h2 id="movement-form-title" className="text-lg font-semibold">
            Editar Movimiento
          </h2>
          <p className="mb-4 text-xs text-content-muted">
            Editar un registro ajusta el conteo del inventario, no las fichas de animales.
          </p>
          <datalist id="movement-owner-options">
            {owners.map((o) => (
              <option key={o} value={o} />
            ))}
          </datalist>
          <datalist id="movement-lote-options">
            {loteNames.map((n) => (
              <option key={n} value={n} />
            ))}
          </datalist>
          <datalist id="movement-kind-options">
            {KIND_SUGGESTIONS.map((k) => (
              <option key={k} value={k} />
            ))}
          </datalist>
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
            <label>
              <span className={labelClass}>Fecha</span>
              <input
                type="date"
                className={inputClass}
                value={date}
                onChange={(e) => setDate(e.target.value)}
              />
            </label>
            <label>
              <span className={labelClass}>Acción</span>
              <select className={inputClass} value={action} onChange={(e) => setAction(e.target.value)}>
                {actions.map((a) => (
                  <option key={a.value} value={a.value}>
                    {a.label}
                  </option>
                ))}
              </select>
            </label>
            <label>
              <span className={labelClass}>Propietario</span>
              <input
                className={inputClass}
                list="movement-owner-options"
                value={owner}
                placeholder={owners.length ? 'Escribe o selecciona...' : 'Ej: nombre del dueño'}
                onChange={(e) => setOwner(e.target.value)}
              />
            </label>
            <label>
              <span className={labelClass}>Cantidad</span>
              <span className="flex items-center gap-2">
                <input
                  type="number"
                  className={inputClass}
                  placeholder="Cant."
                  value={quantity}
                  onChange={(e) => setQuantity(e.target.value)}
                />
                <span className="text-xs text-content-muted">
                  {Number(quantity) === 1 ? 'Unidad' : 'Unidades'}
                </span>
              </span>
            </label>
            <LoteInputField
              id="movement-from-lote"
              listId="movement-lote-options"
              label={moving ? 'Desde Lote' : 'Lote'}
              placeholder="Escribe o selecciona..."
              value={lote}
              onChange={setLote}
              onManage={() => setManaging(true)}
            />
            {moving && (
              <label>
                <span className={labelClass}>Hacia Lote</span>
                <input
                  id="movement-to-lote"
                  className={inputClass}
                  list="movement-lote-options"
                  placeholder="Escribe o selecciona..."
                  value={toLote}
                  onChange={(e) => setToLote(e.target.value)}
                />
              </label>
            )}
            <label>
              <span className={labelClass}>Sexo</span>
              <select className={inputClass} value={sex} onChange={(e) => setSex(e.target.value)}>
                <option>Hembra</option>
                <option>Macho</option>
                <option>Mixto</option>
              </select>
            </label>
            <label>
              <span className={labelClass}>Tipo</span>
              <input
                className={inputClass}
                list="movement-kind-options"
                placeholder="Ej. Vaca"
                value={kind}
                onChange={(e) => setKind(e.target.value)}
              />
            </label>
            <label>
              <span className={labelClass}>Peso Total</span>
              <span className="relative block">
                <input
                  type="number"
                  className={`${inputClass} pr-9`}
                  placeholder="0"
                  value={weight}
                  onChange={(e) => setWeight(e.target.value)}
                />
                <span className="absolute right-3 top-2 text-xs text-content-muted">kg</span>
              </span>
            </label>
            <label className="sm:col-span-2">
              <span className={labelClass}>Observación</span>
              <textarea
                className={inputClass}
                rows={2}
                placeholder="Detalles adicionales..."
                value={observation}
                onChange={(e) => setObservation(e.target.value)}
              />
            </label>
          </div>
          <div className="mt-5 flex justify-end gap-2">
            <button
              type="button"
              className="rounded-lg border border-edge px-4 py-2 text-sm"
              onClick={onClose}
            >
              Cancelar
            </button>
            <button
              type="button"
              disabled={saving}
              className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
              onClick={() => void save()}
            >
              {saving ? 'Guardando...' : 'Guardar'}
            </button>
          </div>
        </div>
      </Modal>
      {managing && (
        <LoteManagerLayer
          onClose={() => {
            setManaging(false);
            void refresh();
          }}
        />
      )}
    </>
  );
}
