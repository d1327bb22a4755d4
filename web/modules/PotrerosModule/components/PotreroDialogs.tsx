// The screen's dialogs: new pasture, assign a lot, rotate a lot, new marker with its icon picker.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import {
  LOTE_OPTIONS,
  MARKER_EMOJI_CATEGORIES,
  MARKER_TIPOS,
  POTRERO_COLORS,
  type MarkerForm,
  type MarkerTipo,
  type Potrero,
} from '../services/potreroTypes';
import { Modal } from '@/ui/dialogs';

const input = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';
const label = 'mb-1 block text-xs font-medium text-content-dim';
const cancelButton = 'rounded-lg border border-edge px-3 py-2 text-sm text-content';
const okButton = 'rounded-lg bg-accent px-3 py-2 text-sm font-semibold text-white disabled:opacity-40';

/**
 * Escape and a click beside the dialog cancel it, as "Cancelar" does; once something was typed
 * they ask before discarding it.
 */
function Dialog({
  title,
  children,
  name,
  onCancel,
  typed = false,
}: {
  title: string;
  children: ReactNode;
  name: string;
  onCancel: () => void;
  typed?: boolean;
}) {
  const titleId = `potrero-dialog-${name.replace(/\W+/g, '-').toLowerCase()}`;
  return (
    <Modal isOpen onClose={onCancel} labelledBy={titleId} confirmDiscard={typed}>
      <div className="rounded-2xl border border-edge bg-surface-card p-5 shadow-xl">
        <h2 id={titleId} className="mb-4 text-lg font-bold text-content">
          {title}
        </h2>
        {children}
      </div>
    </Modal>
  );
}

export function NewPotreroDialog(props: {
  nombre: string;
  color: string;
  onNombre: (nombre: string) => void;
  onColor: (color: string) => void;
  onCancel: () => void;
  onCreate: () => void;
}) {
  return (
    <Dialog
      title="Nuevo Potrero"
      name="Nuevo Potrero"
      onCancel={props.onCancel}
      typed={props.nombre.trim() !== ''}
    >
      <label className={label} htmlFor="potrero-nombre">
        Nombre
      </label>
      <input
        id="potrero-nombre"
        className={input}
        placeholder="Ej: Potrero Norte"
        value={props.nombre}
        onChange={(e) => props.onNombre(e.target.value)}
        autoFocus
      />
      <span className={`${label} mt-3`}>Color</span>
      <div className="flex flex-wrap gap-2">
        {POTRERO_COLORS.map((c) => (
          <button
            key={c}
            type="button"
            aria-label={c}
            onClick={() => props.onColor(c)}
            className={`h-7 w-7 rounded-full ${props.color === c ? 'ring-2 ring-white ring-offset-2 ring-offset-black' : ''}`}
            style={{ backgroundColor: c }}
          />
        ))}
      </div>
      <div className="mt-5 flex justify-end gap-2">
        <button type="button" className={cancelButton} onClick={props.onCancel}>
          Cancelar
        </button>
        <button type="button" className={okButton} disabled={!props.nombre.trim()} onClick={props.onCreate}>
          Crear
        </button>
      </div>
    </Dialog>
  );
}

export function AssignLoteDialog(props: {
  potrero: Potrero;
  lote: string;
  fecha: string;
  onLote: (lote: string) => void;
  onFecha: (fecha: string) => void;
  onCancel: () => void;
  onAssign: () => void;
}) {
  return (
    <Dialog title={`Asignar Lote a ${props.potrero.nombre}`} name="Asignar Lote" onCancel={props.onCancel}>
      <label className={label} htmlFor="asignar-lote">
        Lote
      </label>
      <select
        id="asignar-lote"
        className={input}
        value={props.lote}
        onChange={(e) => props.onLote(e.target.value)}
      >
        {LOTE_OPTIONS.map((l) => (
          <option key={l} value={l}>
            {l}
          </option>
        ))}
      </select>
      <label className={`${label} mt-3`} htmlFor="asignar-fecha">
        Fecha de Rotación (opcional)
      </label>
      <input
        id="asignar-fecha"
        type="date"
        className={input}
        value={props.fecha}
        onChange={(e) => props.onFecha(e.target.value)}
      />
      <div className="mt-5 flex justify-end gap-2">
        <button type="button" className={cancelButton} onClick={props.onCancel}>
          Cancelar
        </button>
        <button type="button" className={okButton} onClick={props.onAssign}>
          Asignar
        </button>
      </div>
    </Dialog>
  );
}

export function RotateLoteDialog(props: {
  lote: string;
  libres: Potrero[];
  onPick: (id: string) => void;
  onCancel: () => void;
}) {
  return (
    <Dialog title={`Rotar ${props.lote}`} name="Rotar" onCancel={props.onCancel}>
      <p className="mb-2 text-sm text-content-dim">Selecciona el potrero de destino:</p>
      <div className="space-y-1">
        {props.libres.map((p) => (
          <button
            key={p.id}
            type="button"
            onClick={() => props.onPick(p.id)}
            className="flex w-full items-center gap-2 rounded-lg border border-edge px-3 py-2 text-left text-sm hover:bg-surface-hover"
          >
            <span className="h-2.5 w-2.5 rounded-full" style={{ backgroundColor: p.color }} />
            <span className="flex-1 text-content">{p.nombre}</span>
            <span className="text-xs text-semantic-success">Libre</span>
          </button>
        ))}
      </div>
      <div className="mt-5 flex justify-end">
        <button type="button" className={cancelButton} onClick={props.onCancel}>
          Cancelar
        </button>
      </div>
    </Dialog>
  );
}

export function MarkerEmojiPicker({ value, onPick }: { value: string; onPick: (emoji: string) => void }) {
  const [tab, setTab] = useState(0);
  return (
    <div>
      <div className="mb-2 flex flex-wrap gap-1">
        {MARKER_EMOJI_CATEGORIES.map((c, i) => (
          <button
            key={c.name}
            type="button"
            onClick={() => setTab(i)}
            className={`rounded-md px-2 py-0.5 text-xs ${i === tab ? 'bg-accent text-white' : 'border border-edge text-content-dim'}`}
          >
            {c.name}
          </button>
        ))}
      </div>
      <div className="grid grid-cols-8 gap-1">
        {MARKER_EMOJI_CATEGORIES[tab].emojis.map((e) => (
          <button
            key={e}
            type="button"
            onClick={() => onPick(e)}
            className={`rounded-md p-1 text-lg ${e === value ? 'bg-accent/25 ring-1 ring-accent' : 'hover:bg-surface-hover'}`}
          >
            {e}
          </button>
        ))}
      </div>
      <div className="mt-2 flex items-center gap-2 text-xs text-content-dim">
        Seleccionado: <span className="text-2xl">{value}</span>
      </div>
    </div>
  );
}

export function NewMarkerDialog(props: {
  form: MarkerForm;
  onForm: (form: MarkerForm) => void;
  onCancel: () => void;
  onCreate: () => void;
}) {
  const title = useRef<HTMLInputElement>(null);
  useEffect(() => title.current?.focus(), []);
  const { form } = props;
  const set = (change: Partial<MarkerForm>) => props.onForm({ ...form, ...change });
  return (
    <Dialog
      title="📍 Nuevo Marcador"
      name="Nuevo Marcador"
      onCancel={props.onCancel}
      typed={form.titulo.trim() !== '' || form.descripcion.trim() !== ''}
    >
      <label className={label} htmlFor="marcador-titulo">
        Título *
      </label>
      <input
        id="marcador-titulo"
        ref={title}
        className={input}
        placeholder="Ej: Reparar cerca norte"
        value={form.titulo}
        onChange={(e) => set({ titulo: e.target.value })}
      />
      <span className={`${label} mt-3`}>Icono del Marcador</span>
      <MarkerEmojiPicker value={form.icono} onPick={(icono) => set({ icono })} />
      <label className={`${label} mt-3`} htmlFor="marcador-tipo">
        Tipo
      </label>
      <select
        id="marcador-tipo"
        className={input}
        value={form.tipo}
        onChange={(e) => set({ tipo: e.target.value as MarkerTipo })}
      >
        {MARKER_TIPOS.map((t) => (
          <option key={t.value} value={t.value}>
            {t.label}
          </option>
        ))}
      </select>
      {form.tipo === 'trabajo_programado' && (
        <>
          <label className={`${label} mt-3`} htmlFor="marcador-fecha">
            Fecha
          </label>
          <input
            id="marcador-fecha"
            type="date"
            className={input}
            value={form.fecha}
            onChange={(e) => set({ fecha: e.target.value })}
          />
        </>
      )}
      <label className={`${label} mt-3`} htmlFor="marcador-descripcion">
        Descripción
      </label>
      <textarea
        id="marcador-descripcion"
        className={input}
        rows={3}
        placeholder="Detalles adicionales..."
        value={form.descripcion}
        onChange={(e) => set({ descripcion: e.target.value })}
      />
      <div className="mt-5 flex justify-end gap-2">
        <button type="button" className={cancelButton} onClick={props.onCancel}>
          Cancelar
        </button>
        <button type="button" className={okButton} disabled={!form.titulo.trim()} onClick={props.onCreate}>
          Crear
        </button>
      </div>
    </Dialog>
  );
}
