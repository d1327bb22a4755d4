import { useEffect, useRef, useState } from 'react';
import {
  Baby,
  Beef,
  CalendarClock,
  CircleCheck,
  ClipboardCheck,
  DollarSign,
  ExternalLink,
  Heart,
  LogOut,
  MapPin,
  Milk,
  MoonStar,
  PackageMinus,
  PackagePlus,
  Pill,
  Scale,
  Skull,
  Stethoscope,
  StickyNote,
  Syringe,
  TriangleAlert,
  Waves,
  type LucideIcon,
} from 'lucide-react';
import {
  getAnimalTimeline,
  logAnimalEvent,
  type AnimalTimelineEntry,
} from '@/core/events/traceabilityService';
import { farmToday } from '@/core/farmDay';
import { formatFichaDate } from '../formatFichaDate';
import { distinctEventTypes, fichaEventStyle, groupByMonth, summarizePayload } from '../history';
import { BUTTON, EmptyText, INPUT, Placeholders, PRIMARY, TONE_TEXT } from '../fichaUi';

const ICONS: Record<string, LucideIcon> = {
  baby: Baby,
  beef: Beef,
  'calendar-clock': CalendarClock,
  'circle-check': CircleCheck,
  'clipboard-check': ClipboardCheck,
  'dollar-sign': DollarSign,
  heart: Heart,
  'log-out': LogOut,
  'map-pin': MapPin,
  milk: Milk,
  'moon-star': MoonStar,
  'package-minus': PackageMinus,
  'package-plus': PackagePlus,
  pill: Pill,
  scale: Scale,
  skull: Skull,
  stethoscope: Stethoscope,
  'sticky-note': StickyNote,
  syringe: Syringe,
  'triangle-alert': TriangleAlert,
  waves: Waves,
};

/** The animal's life line from the feed, by month and type, with a free note. */
export function HistorialSection({ animalId, refresh }: { animalId: string; refresh: () => void }) {
  const [entries, setEntries] = useState<AnimalTimelineEntry[] | null>(null);
  const [filter, setFilter] = useState<string | null>(null);
  const [noteOpen, setNoteOpen] = useState(false);

  useEffect(() => {
    let current = true;
    getAnimalTimeline(animalId).then(
      (list) => current && setEntries(list),
      () => current && setEntries([]),
    );
    return () => {
      current = false;
    };
  }, [animalId]);

  if (!entries) return <Placeholders count={4} />;
  if (entries.length === 0)
    return <EmptyText title="Sin eventos" text="Este animal no tiene eventos registrados aún." />;

  const types = distinctEventTypes(entries);
  const shown = filter ? entries.filter((e) => e.event_type === filter) : entries;

  return (
    <div className="space-y-3">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Historial de Eventos</h3>
        <button type="button" className={BUTTON} onClick={() => setNoteOpen((open) => !open)}>
          Agregar Nota
        </button>
      </div>
      {noteOpen && <NoteForm animalId={animalId} onSaved={refresh} />}
      {types.length > 1 && (
        <div className="flex flex-wrap gap-1.5 text-xs">
          {[null, ...types].map((type) => (
            <button
              key={type ?? 'all'}
              type="button"
              onClick={() => setFilter(type)}
              className={`rounded-full px-2.5 py-1 ${filter === type ? 'bg-accent/15 text-accent' : 'bg-content/5 text-content-dim'}`}
            >
              {type === null ? `Todos (${entries.length})` : fichaEventStyle(type).label}
            </button>
          ))}
        </div>
      )}
      {groupByMonth(shown).map((group) => (
        <section key={group.key} data-testid="history-month">
          <h4 className="sticky top-0 z-10 bg-surface-card py-1 text-xs font-semibold uppercase text-content-dim">
            {group.key}
          </h4>
          <ul className="space-y-2">
            {group.entries.map((e) => {
              const style = fichaEventStyle(e.event_type);
              const Icon = ICONS[style.icon] ?? ExternalLink;
              const summary = summarizePayload(e.event_type, e.payload);
              return (
                <li key={e.id} className="flex gap-3 rounded-xl border border-edge p-3 text-sm">
                  <Icon size={18} className={`mt-0.5 shrink-0 ${TONE_TEXT[style.tone]}`} />
                  <div className="min-w-0 flex-1">
                    <div className="flex justify-between gap-2">
                      <span className="font-medium">{style.label}</span>
                      <span className="shrink-0 text-content-dim">{formatFichaDate(e.occurred_at)}</span>
                    </div>
                    {summary && <p className="break-words">{summary}</p>}
                    {e.notes && (
                      <p className="whitespace-pre-wrap break-words italic text-content-dim">{e.notes}</p>
                    )}
                    <p className="text-xs text-content-muted">Módulo: {e.source_module}</p>
                  </div>
                </li>
              );
            })}
          </ul>
        </section>
      ))}
    </div>
  );
}

function NoteForm({ animalId, onSaved }: { animalId: string; onSaved: () => void }) {
  const [text, setText] = useState('');
  const [date, setDate] = useState(farmToday());
  const [saving, setSaving] = useState(false);
  const area = useRef<HTMLTextAreaElement>(null);
  useEffect(() => area.current?.focus(), []);

  const save = async () => {
    setSaving(true);
    await logAnimalEvent({
      animal_id: animalId,
      event_type: 'note',
      occurred_at: date,
      source_module: 'ficha',
      payload: {},
      notes: text.trim(),
    });
    setSaving(false);
    onSaved();
  };

  return (
    <div className="space-y-2 rounded-xl border border-edge p-3" data-testid="note-form">
      <h4 className="text-sm font-semibold">Nueva nota</h4>
      <textarea
        ref={area}
        rows={3}
        className={INPUT}
        placeholder="Escribe una nota sobre este animal..."
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      <div className="flex items-center justify-between gap-2">
        <input
          type="date"
          aria-label="Fecha"
          className={`${INPUT} w-44`}
          value={date}
          onChange={(e) => setDate(e.target.value)}
        />
        <button
          type="button"
          className={PRIMARY}
          disabled={!text.trim() || saving}
          onClick={() => void save()}
        >
          {saving ? 'Guardando...' : 'Guardar'}
        </button>
      </div>
    </div>
  );
}
