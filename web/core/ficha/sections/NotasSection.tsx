import { useEffect, useState } from 'react';
import { Plus } from 'lucide-react';
import { farmToday } from '@/core/farmDay';
import { useFichaNeighbours, type FichaCalendarEntry } from '../fichaNeighbours';
import { EmptyText, Placeholders, PRIMARY } from '../fichaUi';

const RELATED_MODULE = 'animals';

/** The animal's calendar notes, kept with the calendar's own editor and cards. */
export function NotasSection({ animalId }: { animalId: string }) {
  const { calendar } = useFichaNeighbours();
  const [entries, setEntries] = useState<FichaCalendarEntry[] | null>(null);
  const [round, setRound] = useState(0);
  // undefined: the list; null: a new entry; an entry: that entry in the editor.
  const [editing, setEditing] = useState<FichaCalendarEntry | null | undefined>(undefined);

  useEffect(() => {
    if (!calendar) {
      setEntries([]);
      return;
    }
    let current = true;
    calendar.loadEntriesForEntity(RELATED_MODULE, animalId).then(
      (list) => current && setEntries(list),
      (error: unknown) => {
        // The entries shown before stay on screen.
        console.error('Failed to load animal notes:', error);
        if (current) setEntries((shown) => shown ?? []);
      },
    );
    return () => {
      current = false;
    };
  }, [calendar, animalId, round]);

  if (!entries) return <Placeholders count={3} />;

  const close = () => {
    setEditing(undefined);
    setRound((n) => n + 1);
  };

  if (calendar && editing !== undefined) {
    const { EntryEditor } = calendar;
    return (
      <div className="space-y-3">
        <h3 className="font-semibold">{editing ? 'Editar entrada' : 'Nueva entrada'}</h3>
        <EntryEditor
          entryDate={farmToday()}
          initial={editing ?? undefined}
          onSave={async (entry) => {
            // A failure rejects here, and the editor stays open with what was typed.
            await calendar.saveCalendarEntry({
              ...entry,
              related_module: RELATED_MODULE,
              related_entity_id: animalId,
            });
            close();
          }}
          onArchive={
            editing?.id
              ? () => {
                  const id = editing.id!;
                  calendar.archiveCalendarEntry(id).then(close, () => {});
                }
              : undefined
          }
          onCancel={() => setEditing(undefined)}
        />
      </div>
    );
  }

  return (
    <div className="space-y-3">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Notas del animal</h3>
        {calendar && (
          <button
            type="button"
            className={`${PRIMARY} flex items-center gap-1`}
            onClick={() => setEditing(null)}
          >
            <Plus size={14} /> Nueva
          </button>
        )}
      </div>
      {entries.length === 0 ? (
        <EmptyText title="Sin notas para este animal" text={'Crea la primera con el botón "+ Nueva"'} />
      ) : (
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2" data-testid="animal-notes">
          {calendar &&
            entries.map((entry) => (
              <calendar.EntryCard key={entry.id} entry={entry} onClick={() => setEditing(entry)} />
            ))}
        </div>
      )}
    </div>
  );
}
