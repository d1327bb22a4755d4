import { failureText } from '@/ui/notices/failureText';
import { useCallback, useEffect, useRef, useState } from 'react';
import { Archive, ChevronDown, ChevronUp, Trash2 } from 'lucide-react';
import { useHacienda } from '../useHacienda';
import { HACIENDA_DATA_SHORT_LABELS } from './haciendaDataLabels';
import { HaciendaDeleteDialog } from './HaciendaDeleteDialog';
import { countLine, formatCount, labelOf, previewEntries, type PreviewState } from './trashRules';

interface Entry extends PreviewState {
  expanded: boolean;
}

const NO_ENTRY: Entry = { loading: false, error: null, expanded: false };

/** "Gestionar Haciendas": every visible farm with its data count, breakdown and deletion. */
export function HaciendaManageList({ onOpenTrash }: { onOpenTrash?: () => void }) {
  const { haciendas, activeHaciendaId, previewHaciendaDeletion, deleteHaciendaCascade, listHaciendaTrash } =
    useHacienda();
  const [entries, setEntries] = useState<Record<string, Entry>>({});
  const started = useRef(new Set<string>());
  const [trashCount, setTrashCount] = useState(0);
  const [deleting, setDeleting] = useState<{ id: string; nombre: string } | null>(null);

  const patch = (id: string, change: Partial<Entry>) =>
    setEntries((all) => ({
      ...all,
      [id]: { ...NO_ENTRY, ...all[id], ...change },
    }));

  const loadPreview = useCallback(
    (id: string) => {
      if (started.current.has(id)) return;
      started.current.add(id);
      patch(id, { loading: true, error: null });
      previewHaciendaDeletion(id).then(
        (preview) => patch(id, { preview, loading: false }),
        (error: unknown) => {
          // A failed load may be tried again from "Detalle".
          started.current.delete(id);
          patch(id, { loading: false, error: failureText(error, 'Error al cargar datos') });
        },
      );
    },
    [previewHaciendaDeletion],
  );

  const countTrash = useCallback(() => {
    listHaciendaTrash().then(
      (items) => setTrashCount(items.length),
      () => setTrashCount(0),
    );
  }, [listHaciendaTrash]);

  const farmCount = haciendas.length;
  useEffect(() => {
    for (const h of haciendas) loadPreview(h.id);
    // Only a change in the number of farms starts new loads.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [farmCount, loadPreview]);
  useEffect(countTrash, [countTrash]);

  const single = farmCount === 1;

  return (
    <section className="space-y-3" aria-labelledby="manage-farms-title">
      <div>
        <h3 id="manage-farms-title" className="text-base font-bold text-content">
          Gestionar Haciendas
        </h3>
        <p className="text-sm text-content-dim">Consulta y elimina haciendas. El borrado es irreversible.</p>
      </div>
      {farmCount === 0 && <p className="text-sm text-content-dim">Sin haciendas.</p>}
      <ul className="space-y-2">
        {haciendas.map((h) => {
          const entry = entries[h.id];
          const active = h.id === activeHaciendaId;
          const expanded = entry?.expanded ?? false;
          return (
            <li
              key={h.id}
              className="rounded-lg border border-edge bg-surface-card p-3"
              data-testid="manage-farm"
            >
              <div className="flex items-center gap-3">
                <span
                  className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg font-bold ${
                    active ? 'bg-accent text-[var(--bg-main)]' : 'bg-white/10 text-content-dim'
                  }`}
                >
                  {h.nombre.charAt(0).toUpperCase()}
                </span>
                <div className="min-w-0 flex-1">
                  <p className="flex flex-wrap items-center gap-2">
                    <span className="min-w-0 break-words font-semibold text-content">{h.nombre}</span>
                    {active && (
                      <span className="rounded-full bg-accent/15 px-2 text-[10px] font-semibold text-accent">
                        Activa
                      </span>
                    )}
                    {h.is_default && (
                      <span className="rounded-full bg-white/10 px-2 text-[10px] font-semibold text-content-dim">
                        Predeterminada
                      </span>
                    )}
                  </p>
                  <p className="text-xs text-content-dim">{countLine(entry)}</p>
                </div>
                <button
                  type="button"
                  className="btn btn-ghost flex items-center gap-1 text-xs"
                  title={expanded ? 'Ocultar desglose' : 'Ver desglose'}
                  aria-expanded={expanded}
                  onClick={() => {
                    patch(h.id, { expanded: !expanded });
                    if (!expanded) loadPreview(h.id);
                  }}
                >
                  Detalle {expanded ? <ChevronUp size={12} /> : <ChevronDown size={12} />}
                </button>
                {single ? (
                  <span
                    className="rounded px-2 py-1 text-xs text-content-muted opacity-60"
                    title="Es tu única hacienda — no se puede eliminar"
                    aria-disabled="true"
                  >
                    Única
                  </span>
                ) : (
                  <button
                    type="button"
                    className="btn btn-ghost flex items-center gap-1 text-xs text-semantic-danger"
                    onClick={() => setDeleting({ id: h.id, nombre: h.nombre })}
                  >
                    <Trash2 size={12} aria-hidden="true" /> Eliminar
                  </button>
                )}
              </div>
              {expanded && <Breakdown entry={entry} />}
            </li>
          );
        })}
      </ul>
      {single && (
        <p className="text-xs text-content-muted">
          Necesitas al menos una hacienda activa. Para eliminar esta, primero crea otra.
        </p>
      )}
      {trashCount > 0 && onOpenTrash && (
        <button
          type="button"
          className="flex w-full items-center gap-2 rounded-lg border border-semantic-warning/40 bg-semantic-warning/10 p-3 text-left text-sm"
          onClick={onOpenTrash}
        >
          <Archive size={16} className="text-semantic-warning" aria-hidden="true" />
          <span>
            <span className="block font-semibold text-content">
              {trashCount} {trashCount === 1 ? 'hacienda' : 'haciendas'} en la papelera
            </span>
            <span className="block text-xs text-content-dim">
              Puedes restaurarlas durante 30 días desde la pestaña Papelera
            </span>
          </span>
        </button>
      )}
      {deleting && (
        <HaciendaDeleteDialog
          haciendaId={deleting.id}
          nombre={deleting.nombre}
          previewFn={previewHaciendaDeletion}
          onConfirm={async () => {
            await deleteHaciendaCascade(deleting.id);
            setDeleting(null);
            countTrash();
          }}
          onCancel={() => setDeleting(null)}
        />
      )}
    </section>
  );
}

function Breakdown({ entry }: { entry: Entry | undefined }) {
  if (!entry || (entry.loading && !entry.preview)) {
    return <p className="mt-2 text-xs text-content-dim">Cargando desglose...</p>;
  }
  if (entry.error) return <p className="mt-2 text-xs text-semantic-danger">{entry.error}</p>;
  const rows = previewEntries(entry.preview);
  if (rows.length === 0) {
    return <p className="mt-2 text-xs text-content-dim">Esta hacienda no tiene datos asociados.</p>;
  }
  return (
    <dl className="mt-2 grid grid-cols-2 gap-x-4 gap-y-1 text-xs">
      {rows.map(([table, count]) => (
        <div key={table} className="flex justify-between gap-2">
          <dt className="truncate text-content-dim">{labelOf(HACIENDA_DATA_SHORT_LABELS, table)}</dt>
          <dd className="font-mono text-content">{formatCount(count)}</dd>
        </div>
      ))}
    </dl>
  );
}
