// The form that makes or edits one calendar entry. It never stores anything: it hands the
// finished entry to its caller, and stays open with what was typed when the caller's save fails.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Archive, Pin, PinOff, Trash2 } from 'lucide-react';
import { newActivityTask, newEntryDefaults } from '../services/calendarRules';
import type { ActivityTask, CalendarEntry, EntryColor, EntryFormat } from '../services/calendarTypes';
import { ColorPicker } from './ColorPicker';
import { FormatPicker } from './FormatPicker';

export interface EntryEditorProps {
  /** yyyy-mm-dd; every entry saved here takes this day. */
  entryDate: string;
  initial?: CalendarEntry;
  onSave: (entry: CalendarEntry) => Promise<unknown>;
  onArchive?: () => void;
  onCancel: () => void;
}

interface FormState {
  format: EntryFormat;
  title: string;
  content: string;
  color: EntryColor;
  pinned: boolean;
  tasks: ActivityTask[];
  eventTime: string;
  duration: string;
}

function formFrom(initial?: CalendarEntry): FormState {
  return {
    format: initial?.format ?? 'note',
    title: initial?.title ?? '',
    content: initial?.content ?? '',
    color: initial?.color ?? 'yellow',
    pinned: initial?.pinned ?? false,
    tasks: Array.isArray(initial?.tasks) ? initial.tasks : [],
    eventTime: initial?.event_time ? initial.event_time.slice(0, 5) : '',
    duration: initial?.duration_minutes != null ? String(initial.duration_minutes) : '',
  };
}

const TITLE_PLACEHOLDERS: Record<EntryFormat, string> = {
  note: 'Ej: Vaca 47 cojea',
  event: 'Ej: Visita del veterinario',
  todo: 'Ej: Compras en pueblo',
  task: 'Ej: Vacunación',
};

const LOCKED_NOTICE =
  'Esta entrada fue generada automáticamente por otro módulo y no se puede editar libremente.';

const FIELD = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';
const LABEL = 'mb-1 block text-xs font-medium text-content-dim';

export function EntryEditor({ entryDate, initial, onSave, onArchive, onCancel }: EntryEditorProps) {
  const [form, setForm] = useState<FormState>(() => formFrom(initial));
  const [newItem, setNewItem] = useState('');
  const [saving, setSaving] = useState(false);
  const [lastInitial, setLastInitial] = useState(initial);
  // Another entry passed in: the form takes its values again.
  if (initial !== lastInitial) {
    setLastInitial(initial);
    setForm(formFrom(initial));
  }
  const titleRef = useRef<HTMLInputElement>(null);
  useEffect(() => titleRef.current?.focus(), []);

  const isNew = !initial;
  const locked = Boolean(initial?.locked);
  const { format } = form;
  const hasItems = format === 'task' || format === 'todo';
  const hasText = format === 'note' || format === 'event';
  const set = <K extends keyof FormState>(key: K, value: FormState[K]) =>
    setForm((f) => ({ ...f, [key]: value }));

  const addItem = () => {
    const text = newItem.trim();
    if (!text) return;
    setForm((f) => ({ ...f, tasks: [...f.tasks, newActivityTask(text, 'medium')] }));
    setNewItem('');
  };
  const toggleItem = (id: string) =>
    setForm((f) => ({
      ...f,
      tasks: f.tasks.map((t) => {
        if (t.id !== id) return t;
        if (t.completed) {
          const undone: ActivityTask = { ...t, completed: false };
          delete undone.completed_at;
          return undone;
        }
        return { ...t, completed: true, completed_at: new Date().toISOString() };
      }),
    }));
  const removeItem = (id: string) => setForm((f) => ({ ...f, tasks: f.tasks.filter((t) => t.id !== id) }));

  const title = form.title.trim();
  const save = async () => {
    if (!title || saving || locked) return;
    setSaving(true);
    const base = initial ? { ...initial } : newEntryDefaults(entryDate, format, title);
    const duration = form.duration.trim() === '' ? null : Number(form.duration);
    const entry: CalendarEntry = {
      ...base,
      entry_date: entryDate,
      format,
      title,
      content: form.content.trim(),
      color: form.color,
      pinned: form.pinned,
      tasks: hasItems ? form.tasks : [],
      event_time: format === 'event' && form.eventTime ? `${form.eventTime}:00` : null,
      duration_minutes:
        format === 'event' && duration !== null && Number.isFinite(duration) ? duration : null,
    };
    try {
      await onSave(entry);
    } catch {
      // The caller reports the failure; the form keeps what was typed.
    } finally {
      setSaving(false);
    }
  };

  const onItemKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      addItem();
    }
  };

  return (
    <form
      className="space-y-3"
      aria-label={isNew ? 'Nueva entrada' : 'Editar entrada'}
      onSubmit={(event) => {
        event.preventDefault();
        void save();
      }}
    >
      {isNew && <FormatPicker value={format} onChange={(f) => set('format', f)} />}

      <div>
        <label className={LABEL} htmlFor="entry-title">
          Título
        </label>
        <input
          id="entry-title"
          ref={titleRef}
          className={FIELD}
          value={form.title}
          disabled={locked}
          placeholder={TITLE_PLACEHOLDERS[format] ?? ''}
          onChange={(e) => set('title', e.target.value)}
        />
      </div>

      {hasText && (
        <div>
          <label className={LABEL} htmlFor="entry-content">
            {format === 'note' ? 'Contenido' : 'Detalles'}
          </label>
          <textarea
            id="entry-content"
            className={`${FIELD} resize-y`}
            rows={format === 'note' ? 4 : 3}
            maxLength={2000}
            disabled={locked}
            value={form.content}
            placeholder={format === 'note' ? 'Escribe libremente...' : 'Notas adicionales (opcional)'}
            onChange={(e) => set('content', e.target.value)}
          />
        </div>
      )}

      {format === 'event' && (
        <div className="grid grid-cols-2 gap-3">
          <div>
            <label className={LABEL} htmlFor="entry-time">
              Hora
            </label>
            <input
              id="entry-time"
              type="time"
              className={FIELD}
              disabled={locked}
              value={form.eventTime}
              onChange={(e) => set('eventTime', e.target.value)}
            />
          </div>
          <div>
            <label className={LABEL} htmlFor="entry-duration">
              Duración (min)
            </label>
            <input
              id="entry-duration"
              type="number"
              min={0}
              step={5}
              placeholder="60"
              className={FIELD}
              disabled={locked}
              value={form.duration}
              onChange={(e) => set('duration', e.target.value)}
            />
          </div>
        </div>
      )}

      {hasItems && (
        <div>
          <span className={LABEL}>{format === 'task' ? 'Tareas' : 'Items'}</span>
          <ul className="space-y-1">
            {form.tasks.map((task) => {
              const itemLocked = locked || Boolean(task.locked);
              return (
                <li
                  key={task.id}
                  className="group flex items-center gap-2 rounded px-1 py-0.5 hover:bg-surface-hover"
                >
                  <input
                    type="checkbox"
                    aria-label={task.description}
                    checked={task.completed}
                    disabled={itemLocked}
                    onChange={() => toggleItem(task.id)}
                  />
                  <span
                    className={`flex-1 break-words text-sm ${task.completed ? 'text-content-muted line-through opacity-60' : ''}`}
                  >
                    {task.description}
                  </span>
                  {!itemLocked && (
                    <button
                      type="button"
                      aria-label="Eliminar"
                      title="Eliminar"
                      onClick={() => removeItem(task.id)}
                      className="text-content-muted opacity-0 transition-opacity hover:text-semantic-danger focus:opacity-100 group-hover:opacity-100"
                    >
                      <Trash2 size={14} />
                    </button>
                  )}
                </li>
              );
            })}
          </ul>
          {!locked && (
            <div className="mt-2 flex gap-2">
              <input
                className={FIELD}
                aria-label={format === 'task' ? 'Nueva tarea' : 'Nuevo item'}
                placeholder={format === 'task' ? 'Nueva tarea...' : 'Nuevo item...'}
                value={newItem}
                onChange={(e) => setNewItem(e.target.value)}
                onKeyDown={onItemKey}
              />
              <button
                type="button"
                onClick={addItem}
                disabled={!newItem.trim()}
                className="rounded-lg bg-accent px-3 text-sm font-medium text-white disabled:opacity-40"
              >
                Añadir
              </button>
            </div>
          )}
        </div>
      )}

      {!locked && (
        <div className="flex flex-wrap items-end justify-between gap-3">
          <div>
            <span className={LABEL}>Color</span>
            <ColorPicker value={form.color} onChange={(c) => set('color', c)} size="sm" />
          </div>
          <button
            type="button"
            onClick={() => set('pinned', !form.pinned)}
            title={form.pinned ? 'Desfijar' : 'Fijar arriba'}
            aria-pressed={form.pinned}
            className={`inline-flex items-center gap-1 rounded-lg border border-edge px-2.5 py-1.5 text-xs ${
              form.pinned ? 'bg-accent/15 text-accent' : 'text-content-dim'
            }`}
          >
            {form.pinned ? <Pin size={14} /> : <PinOff size={14} />}
            {form.pinned ? 'Fijada' : 'Fijar'}
          </button>
        </div>
      )}

      {locked && (
        <p className="rounded-lg bg-semantic-warning/10 p-2 text-xs text-semantic-warning">{LOCKED_NOTICE}</p>
      )}

      <div className="flex items-center justify-between gap-2 pt-1">
        <div>
          {!isNew && !locked && onArchive && (
            <button
              type="button"
              onClick={onArchive}
              className="inline-flex items-center gap-1 rounded-lg px-3 py-2 text-sm text-content-dim hover:text-semantic-danger"
            >
              <Archive size={14} />
              Archivar
            </button>
          )}
        </div>
        <div className="flex gap-2">
          <button
            type="button"
            onClick={onCancel}
            className="rounded-lg border border-edge px-3 py-2 text-sm"
          >
            Cancelar
          </button>
          {!locked && (
            <button
              type="submit"
              disabled={saving || !title}
              className="rounded-lg bg-accent px-4 py-2 text-sm font-medium text-white disabled:opacity-40"
            >
              {saving ? 'Guardando...' : 'Guardar'}
            </button>
          )}
        </div>
      </div>
    </form>
  );
}
