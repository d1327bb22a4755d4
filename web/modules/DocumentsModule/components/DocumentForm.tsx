import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Upload, X } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { getFileKind } from '../services/documentExpiry';
import {
  ALARM_DAY_OPTIONS,
  DEFAULT_ALARM_DAYS,
  DOCUMENT_COLORS,
  SPINE_ICONS,
  toggleAlarmDay,
} from '../services/documentCatalog';
import type { DocumentRecord, DocumentShelf } from '../services/documentTypes';

const ACCEPT = '.pdf,.jpg,.jpeg,.png,.gif,.webp,.svg,.bmp,.tiff,.tif,.heic,.heif,.avif';
const INPUT = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';

interface Props {
  isOpen: boolean;
  doc: DocumentRecord | null;
  shelves: DocumentShelf[];
  startShelfId: string | null;
  saving: boolean;
  onClose: () => void;
  onSave: (doc: DocumentRecord, file: File | null) => void;
}

interface Fields {
  title: string;
  description: string;
  shelf_id: string;
  type: 'fixed' | 'expirable';
  expiry_date: string;
  alarm_days: number[];
  spine_color: string;
  spine_icon: string;
}

function startFields(
  doc: DocumentRecord | null,
  shelves: DocumentShelf[],
  startShelfId: string | null,
): Fields {
  return {
    title: doc?.title ?? '',
    description: doc?.description ?? '',
    shelf_id: doc?.shelf_id || startShelfId || shelves[0]?.id || '',
    type: doc?.type === 'expirable' ? 'expirable' : 'fixed',
    expiry_date: doc?.expiry_date ?? '',
    alarm_days: doc?.alarm_days?.length ? [...doc.alarm_days] : [...DEFAULT_ALARM_DAYS],
    spine_color: doc?.spine_color || DOCUMENT_COLORS[0],
    spine_icon: doc?.spine_icon || SPINE_ICONS[0].id,
  };
}

/** The dialog of a new or edited document, with its file. */
export function DocumentForm({ isOpen, doc, shelves, startShelfId, saving, onClose, onSave }: Props) {
  const [fields, setFields] = useState(() => startFields(doc, shelves, startShelfId));
  const [file, setFile] = useState<File | null>(null);
  const [dragging, setDragging] = useState(false);
  const picker = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!isOpen) return;
    setFields(startFields(doc, shelves, startShelfId));
    setFile(null);
    // Only a new opening starts the fields again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isOpen, doc, startShelfId]);

  const set = <K extends keyof Fields>(key: K, value: Fields[K]) =>
    setFields((f) => ({ ...f, [key]: value }));
  const shelfColor = shelves.find((s) => s.id === fields.shelf_id)?.color;

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const expirable = fields.type === 'expirable';
    const saved: DocumentRecord = {
      ...(doc ?? {}),
      title: fields.title,
      description: fields.description,
      type: fields.type,
      shelf_id: fields.shelf_id,
      spine_color: fields.spine_color,
      spine_icon: fields.spine_icon,
      expiry_date: expirable ? fields.expiry_date : null,
      alarm_days: expirable ? fields.alarm_days : null,
      ...(file ? { file_name: file.name, file_type: getFileKind(file.name), file_size: file.size } : {}),
    };
    onSave(saved, file);
  };

  return (
    <Modal isOpen={isOpen} onClose={onClose} size="xl" labelledBy="document-form-title">
      <form onSubmit={submit} className="glass-card-static max-h-[90vh] space-y-4 overflow-y-auto p-6">
        <div className="flex items-center justify-between">
          <h2 id="document-form-title" className="text-lg font-bold text-content">
            {doc ? 'Editar Documento' : 'Nuevo Documento'}
          </h2>
          <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-dim">
            <X size={18} />
          </button>
        </div>
        <label className="block text-sm text-content-dim">
          Título del Documento *
          <input
            className={INPUT}
            required
            placeholder="Ej: Permiso de Funcionamiento"
            value={fields.title}
            onChange={(e) => set('title', e.target.value)}
          />
        </label>
        <label className="block text-sm text-content-dim">
          Descripción
          <textarea
            className={INPUT}
            placeholder="Notas adicionales..."
            value={fields.description}
            onChange={(e) => set('description', e.target.value)}
          />
        </label>
        <label className="block text-sm text-content-dim">
          Estante *
          <select
            className={INPUT}
            required
            value={fields.shelf_id}
            onChange={(e) => set('shelf_id', e.target.value)}
          >
            {shelves.map((s) => (
              <option key={s.id} value={s.id}>
                {s.label}
              </option>
            ))}
          </select>
          <span className="mt-1 block h-1 rounded" style={{ background: shelfColor }} />
        </label>
        <div className="text-sm text-content-dim">
          Tipo
          <div className="mt-1 flex gap-2">
            {(
              [
                ['fixed', 'Fijo'],
                ['expirable', 'Con Vencimiento'],
              ] as const
            ).map(([value, label]) => (
              <button
                key={value}
                type="button"
                aria-pressed={fields.type === value}
                onClick={() => set('type', value)}
                className={`rounded-lg border px-3 py-1.5 ${fields.type === value ? 'border-accent bg-accent/15 text-content' : 'border-edge'}`}
              >
                {label}
              </button>
            ))}
          </div>
        </div>
        {fields.type === 'expirable' && (
          <fieldset className="rounded-lg border border-edge p-3">
            <legend className="px-1 text-sm font-semibold text-content">Configuración de Vencimiento</legend>
            <label className="block text-sm text-content-dim">
              Fecha de Vencimiento *
              <input
                type="date"
                required
                className={INPUT}
                value={fields.expiry_date}
                onChange={(e) => set('expiry_date', e.target.value)}
              />
            </label>
            <p className="mt-2 text-sm text-content-dim">Alertar días antes:</p>
            <div className="mt-1 flex flex-wrap gap-2">
              {ALARM_DAY_OPTIONS.map((day) => (
                <button
                  key={day}
                  type="button"
                  aria-pressed={fields.alarm_days.includes(day)}
                  onClick={() => set('alarm_days', toggleAlarmDay(fields.alarm_days, day))}
                  className={`rounded-full border px-2.5 py-1 text-xs ${
                    fields.alarm_days.includes(day)
                      ? 'border-accent bg-accent/15 text-content'
                      : 'border-edge text-content-dim'
                  }`}
                >
                  {day} días
                </button>
              ))}
            </div>
          </fieldset>
        )}
        <fieldset className="rounded-lg border border-edge p-3">
          <legend className="px-1 text-sm font-semibold text-content">Personalizar Lomo</legend>
          <p className="text-sm text-content-dim">Color</p>
          <div className="mt-1 flex flex-wrap gap-2">
            {DOCUMENT_COLORS.map((color) => (
              <button
                key={color}
                type="button"
                aria-label={color}
                aria-pressed={fields.spine_color === color}
                onClick={() => set('spine_color', color)}
                className={`h-7 w-7 rounded-full ${fields.spine_color === color ? 'ring-2 ring-content ring-offset-2' : ''}`}
                style={{ background: color }}
              />
            ))}
          </div>
          <p className="mt-2 text-sm text-content-dim">Icono</p>
          <div className="mt-1 flex gap-2">
            {SPINE_ICONS.map(({ id, icon: Icon }) => (
              <button
                key={id}
                type="button"
                aria-label={id}
                aria-pressed={fields.spine_icon === id}
                onClick={() => set('spine_icon', id)}
                className={`rounded-lg border p-2 ${fields.spine_icon === id ? 'border-accent bg-accent/15 text-content' : 'border-edge text-content-dim'}`}
              >
                <Icon size={16} />
              </button>
            ))}
          </div>
        </fieldset>
        <div className="text-sm text-content-dim">
          Archivo
          <div
            role="button"
            tabIndex={0}
            data-testid="document-drop-zone"
            onClick={() => picker.current?.click()}
            onKeyDown={(e) => {
              if (e.key === 'Enter') picker.current?.click();
            }}
            onDragOver={(e) => {
              e.preventDefault();
              setDragging(true);
            }}
            onDragLeave={() => setDragging(false)}
            onDrop={(e) => {
              e.preventDefault();
              setDragging(false);
              const dropped = e.dataTransfer.files[0];
              if (dropped) setFile(dropped);
            }}
            className={`mt-1 flex cursor-pointer flex-col items-center gap-1 rounded-lg border-2 border-dashed p-4 text-center ${
              dragging ? 'border-accent bg-accent/10' : 'border-edge'
            }`}
          >
            <Upload size={18} aria-hidden="true" />
            {file ? (
              <span className="flex items-center gap-2 text-content">
                {file.name} ({(file.size / 1048576).toFixed(2)} MB)
                <button
                  type="button"
                  aria-label="Quitar archivo"
                  onClick={(e) => {
                    e.stopPropagation();
                    setFile(null);
                  }}
                >
                  <X size={14} />
                </button>
              </span>
            ) : doc?.file_path ? (
              <span className="text-content">
                {doc.file_name} <span className="text-content-dim">Archivo actual</span>
              </span>
            ) : (
              <>
                <span>Arrastra un archivo o haz clic para seleccionar</span>
                <span className="text-xs">PDF, JPG, PNG (máx. 10MB)</span>
              </>
            )}
          </div>
          <input
            ref={picker}
            type="file"
            accept={ACCEPT}
            aria-label="Archivo"
            className="hidden"
            onChange={(e) => {
              const chosen = e.target.files?.[0];
              if (chosen) setFile(chosen);
              e.target.value = '';
            }}
          />
        </div>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={onClose} className="rounded-lg px-4 py-2 text-sm text-content-dim">
            Cancelar
          </button>
          <button
            type="submit"
            disabled={saving}
            className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
          >
            Guardar
          </button>
        </div>
      </form>
    </Modal>
  );
}
