import { useEffect, useState, type FormEvent } from 'react';
import { Trash2 } from 'lucide-react';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { farmToday } from '@/platform/bridge/dates';
import {
  deleteCebaHealthEvent,
  loadCebaHealthEvents,
  loadCebaLotTransfers,
  loadCebaWeighings,
  saveCebaHealthEvent,
} from '../services/cebaService';
import type {
  CebaAnimal,
  CebaHealthEvent,
  CebaHealthEventInput,
  CebaLotTransfer,
  CebaWeighing,
} from '../services/cebaTypes';
import { CebaDialog, FormButtons, INPUT, LABEL, LabelledInput } from './CebaDialog';

type Tab = 'info' | 'pesajes' | 'salud' | 'lotes';

const ORIGIN_LABEL: Record<string, string> = { comprado: 'Comprado', medianeria: 'Medianería' };
const HEALTH_LABEL: Record<string, [string, string]> = {
  vacuna: ['Vacuna', 'text-accent'],
  tratamiento: ['Tratamiento', 'text-semantic-danger'],
};
const money = (n: number) => `$${n.toLocaleString()}`;

/** One fattening animal's entry data, weighings, health events and lot moves. */
export function CebaAnimalDetail({ animal }: { animal: CebaAnimal }) {
  const [tab, setTab] = useState<Tab>('info');
  const [weighings, setWeighings] = useState<CebaWeighing[]>([]);
  const [events, setEvents] = useState<CebaHealthEvent[]>([]);
  const [transfers, setTransfers] = useState<CebaLotTransfer[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [attempt, setAttempt] = useState(0);
  const [formOpen, setFormOpen] = useState(false);

  useEffect(() => {
    if (!animal.id) return;
    let live = true;
    setLoading(true);
    setFailure(null);
    void Promise.all([
      loadCebaWeighings(animal.id),
      loadCebaHealthEvents(animal.id),
      loadCebaLotTransfers(animal.id),
    ]).then(
      ([w, h, t]) => {
        if (!live) return;
        setWeighings(w);
        setEvents(h);
        setTransfers(t);
        setLoading(false);
      },
      // Histories that could not be read are said so, never shown as none.
      (error: unknown) => {
        if (!live) return;
        setFailure(error ?? new Error());
        setLoading(false);
      },
    );
    return () => {
      live = false;
    };
  }, [animal.id, attempt]);

  const count = (n: number) => (loading ? 0 : failure != null ? '—' : n);
  const unread = failure != null && (
    <LoadFailure
      compact
      title="No se pudo cargar la historia del animal"
      failure={failure}
      onRetry={() => setAttempt((n) => n + 1)}
    />
  );
  const tabs: [Tab, string][] = [
    ['info', 'Información'],
    ['pesajes', `Pesajes (${count(weighings.length)})`],
    ['salud', `Salud (${count(events.length)})`],
    ['lotes', `Lotes (${count(transfers.length)})`],
  ];
  const info = animal.purchase_info ?? {};
  const medianeria = animal.origin === 'medianeria';
  const showPurchase =
    animal.origin !== 'nacido_finca' &&
    Object.values(info).some((v) => v !== null && v !== undefined && v !== '');

  return (
    <div className="space-y-3 p-3" data-testid="ceba-animal-detail">
      <div role="tablist" className="flex gap-2">
        {tabs.map(([id, label]) => (
          <button
            key={id}
            role="tab"
            type="button"
            aria-selected={tab === id}
            className={`btn ${tab === id ? 'btn-primary' : 'btn-ghost'}`}
            onClick={() => setTab(id)}
          >
            {label}
          </button>
        ))}
      </div>
      {tab === 'info' && (
        <div className="grid grid-cols-2 gap-3 text-sm">
          <dl className="space-y-1">
            <dt className="font-semibold">General</dt>
            <dd>Origen: {ORIGIN_LABEL[animal.origin] ?? 'Cría Propia'}</dd>
            <dd>Sexo: {animal.sex}</dd>
            <dd>Fecha Ingreso: {animal.entry_date}</dd>
            <dd>Peso Ingreso: {animal.entry_weight} kg</dd>
            <dd className="text-semantic-success">
              Ganancia Total: {Math.round((animal.current_weight || 0) - animal.entry_weight)} kg
            </dd>
          </dl>
          {showPurchase && (
            <dl className="space-y-1">
              <dt className="font-semibold">
                {medianeria ? 'Datos del Socio (Medianería)' : 'Datos de Compra'}
              </dt>
              {info.supplier && (
                <dd>
                  {medianeria ? 'Socio' : 'Vendedor'}: {info.supplier}
                </dd>
              )}
              {info.supplier_phone && <dd>Teléfono: {info.supplier_phone}</dd>}
              {info.origin_farm && <dd>Finca Origen: {info.origin_farm}</dd>}
              {info.purchase_price_per_kg_live != null ? (
                <dd>Precio Kg en Pie: {money(info.purchase_price_per_kg_live)} / kg</dd>
              ) : (
                info.purchase_price != null && <dd>Precio/Cabeza: {money(info.purchase_price)}</dd>
              )}
              {info.guide_number && <dd>Guía Movilización: {info.guide_number}</dd>}
              {info.transport_plate && <dd>Placa Transporte: {info.transport_plate}</dd>}
            </dl>
          )}
        </div>
      )}
      {tab === 'pesajes' &&
        (loading ? (
          <p>Cargando...</p>
        ) : unread ? (
          unread
        ) : weighings.length === 0 ? (
          <p className="text-sm text-content-muted">Sin pesajes registrados</p>
        ) : (
          <SimpleTable
            head={['Fecha', 'Peso', 'CC', 'Notas']}
            rows={weighings.map((w) => [w.date, `${w.weight} kg`, w.body_condition ?? '-', w.notes || '-'])}
          />
        ))}
      {tab === 'salud' && (
        <div className="space-y-2">
          <div className="flex items-center justify-between text-sm">
            <span>Vacunas, tratamientos y desparasitaciones</span>
            <button type="button" className="btn btn-primary" onClick={() => setFormOpen(true)}>
              Agregar
            </button>
          </div>
          {loading ? (
            <p>Cargando...</p>
          ) : unread ? (
            unread
          ) : events.length === 0 ? (
            <p className="text-sm text-content-muted">Sin eventos de salud registrados</p>
          ) : (
            <table className="w-full text-sm">
              <thead>
                <tr className="text-left text-xs text-content-muted">
                  <th>Fecha</th>
                  <th>Tipo</th>
                  <th>Producto</th>
                  <th>Dosis</th>
                  <th>Próxima</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {events.map((ev) => {
                  const [label, tone] = HEALTH_LABEL[ev.type] ?? ['Desparasitación', 'text-semantic-success'];
                  return (
                    <tr key={ev.id}>
                      <td>{ev.date}</td>
                      <td className={tone}>{label}</td>
                      <td>{ev.product}</td>
                      <td>{ev.dose || '-'}</td>
                      <td>{ev.next_due_date || '-'}</td>
                      <td>
                        <button
                          type="button"
                          aria-label="Eliminar evento"
                          onClick={() =>
                            void deleteCebaHealthEvent(ev.id)
                              .then(() => setEvents((list) => list.filter((e) => e.id !== ev.id)))
                              .catch((error: unknown) => console.error('Error deleting health event:', error))
                          }
                        >
                          <Trash2 size={14} />
                        </button>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          )}
        </div>
      )}
      {tab === 'lotes' && (
        <div className="space-y-2 text-sm">
          <p>Historial de movimientos entre lotes (registrado automáticamente al cambiar lote)</p>
          {loading ? (
            <p>Cargando...</p>
          ) : unread ? (
            unread
          ) : transfers.length === 0 ? (
            <p className="text-content-muted">Sin transferencias registradas</p>
          ) : (
            <SimpleTable
              head={['Fecha', 'Desde', 'Hacia', 'Motivo']}
              rows={transfers.map((t) => [
                t.date,
                t.from_lote || 'Sin lote',
                t.to_lote || 'Sin lote',
                t.reason || '-',
              ])}
            />
          )}
        </div>
      )}
      {formOpen && (
        <CebaHealthEventForm
          animalId={animal.id}
          onClose={() => setFormOpen(false)}
          onSave={async (event) => {
            try {
              await saveCebaHealthEvent(event);
              setEvents(await loadCebaHealthEvents(animal.id));
              setFormOpen(false);
            } catch (error) {
              console.error('Error saving health event:', error);
            }
          }}
        />
      )}
    </div>
  );
}

function SimpleTable({ head, rows }: { head: string[]; rows: (string | number)[][] }) {
  return (
    <table className="w-full text-sm">
      <thead>
        <tr className="text-left text-xs text-content-muted">
          {head.map((h) => (
            <th key={h}>{h}</th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.map((row, i) => (
          <tr key={i}>
            {row.map((cell, j) => (
              <td key={j}>{cell}</td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function CebaHealthEventForm({
  animalId,
  onClose,
  onSave,
}: {
  animalId: string;
  onClose: () => void;
  onSave: (event: CebaHealthEventInput) => Promise<void>;
}) {
  const [event, setEvent] = useState<CebaHealthEventInput>(() => ({
    animal_id: animalId,
    type: 'vacuna',
    date: farmToday(),
    product: '',
    dose: '',
    next_due_date: '',
    notes: '',
  }));
  const set = (patch: Partial<CebaHealthEventInput>) => setEvent((e) => ({ ...e, ...patch }));
  const submit = async (e: FormEvent) => {
    e.preventDefault();
    await onSave(event);
  };
  return (
    <CebaDialog id="ceba-health-form" title="Evento de Salud" size="md" onClose={onClose}>
      <form onSubmit={(e) => void submit(e)} className="space-y-3">
        <label className={LABEL}>
          Tipo *
          <select
            required
            className={INPUT}
            value={event.type}
            onChange={(e) => set({ type: e.target.value as CebaHealthEventInput['type'] })}
          >
            <option value="vacuna">💉 Vacuna</option>
            <option value="tratamiento">💊 Tratamiento</option>
            <option value="desparasitacion">🔬 Desparasitación</option>
          </select>
        </label>
        <LabelledInput
          label="Fecha *"
          type="date"
          required
          value={event.date}
          onChange={(e) => set({ date: e.target.value })}
        />
        <LabelledInput
          label="Producto / Medicamento *"
          required
          placeholder="Ej: Ivermectina, Clostrisan..."
          value={event.product}
          onChange={(e) => set({ product: e.target.value })}
        />
        <LabelledInput
          label="Dosis"
          placeholder="Ej: 5ml/100kg"
          value={event.dose ?? ''}
          onChange={(e) => set({ dose: e.target.value })}
        />
        <LabelledInput
          label="Próxima Aplicación"
          type="date"
          value={event.next_due_date ?? ''}
          onChange={(e) => set({ next_due_date: e.target.value })}
        />
        {event.type === 'tratamiento' && (
          <label className={LABEL}>
            Días de Retiro (antes de sacrificio)
            <input
              type="number"
              min={0}
              step={1}
              className={INPUT}
              placeholder="0"
              value={event.withdrawal_days ?? ''}
              onChange={(e) =>
                set({ withdrawal_days: e.target.value === '' ? null : Number(e.target.value) })
              }
            />
          </label>
        )}
        <LabelledInput
          label="Notas"
          placeholder="Observaciones..."
          value={event.notes ?? ''}
          onChange={(e) => set({ notes: e.target.value })}
        />
        <FormButtons submit="Registrar" onCancel={onClose} />
      </form>
    </CebaDialog>
  );
}
