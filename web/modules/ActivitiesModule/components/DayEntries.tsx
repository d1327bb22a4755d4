// One day's entries: the list, or the editor on one of them.
import { useState } from 'react';
import { Plus } from 'lucide-react';
import type { CalendarEntry } from '../services/calendarTypes';
import { EntryCard } from './EntryCard';
import { EntryEditor } from './EntryEditor';

export interface DayEntriesProps {
  /** yyyy-mm-dd */
  day: string;
  /** The day's shown entries, its work day first. */
  entries: CalendarEntry[];
  /** Resolves true when stored; on false the editor stays open with what was typed. */
  onSave: (entry: CalendarEntry) => Promise<boolean>;
  onArchive: (id: string) => Promise<unknown>;
}

type View = { kind: 'list' } | { kind: 'editor'; entry?: CalendarEntry };

export function DayEntries({ day, entries, onSave, onArchive }: DayEntriesProps) {
  const [view, setView] = useState<View>(() =>
    entries.length === 0 ? { kind: 'editor' } : { kind: 'list' },
  );
  const toList = () => setView({ kind: 'list' });

  if (view.kind === 'editor') {
    const entry = view.entry;
    return (
      <EntryEditor
        entryDate={day}
        initial={entry}
        onSave={async (next) => {
          if (await onSave(next)) toList();
        }}
        onArchive={
          entry?.id
            ? async () => {
                await onArchive(entry.id!);
                toList();
              }
            : undefined
        }
        onCancel={toList}
      />
    );
  }

  return (
    <div>
      <div className="mb-3 flex items-center justify-between">
        <span className="text-sm text-content-dim" data-testid="entry-count">
          {entries.length} {entries.length === 1 ? 'entrada' : 'entradas'}
        </span>
        <button
          type="button"
          onClick={() => setView({ kind: 'editor' })}
          className="inline-flex items-center gap-1 rounded-lg bg-accent px-3 py-1.5 text-sm font-medium text-white"
        >
          <Plus size={14} />
          Nueva
        </button>
      </div>
      {entries.length === 0 ? (
        <p className="py-8 text-center text-sm text-content-muted">Sin entradas para este día</p>
      ) : (
        <div className="grid grid-cols-1 gap-3 p-1 sm:grid-cols-2">
          {entries.map((entry) => (
            <EntryCard
              key={entry.id}
              entry={entry}
              compact
              onClick={() => setView({ kind: 'editor', entry })}
            />
          ))}
        </div>
      )}
    </div>
  );
}
