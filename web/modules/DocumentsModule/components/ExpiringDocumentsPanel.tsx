import { findShelf, getDaysUntilExpiry, getExpiryStatus } from '../services/documentExpiry';
import { EXPIRY_LOOK, panelDaysText, plural } from '../services/documentCatalog';
import type { DocumentRecord, DocumentShelf } from '../services/documentTypes';

const SHOWN = 5;

/** The documents that expired or expire within 30 days, soonest first. */
export function ExpiringDocumentsPanel({
  documents,
  shelves,
  onOpen,
}: {
  documents: DocumentRecord[];
  shelves: DocumentShelf[];
  onOpen: (doc: DocumentRecord) => void;
}) {
  const listed = documents
    .map((doc) => ({ doc, days: getDaysUntilExpiry(doc), status: getExpiryStatus(doc) }))
    .filter((e) => e.status === 'expired' || e.status === 'danger' || e.status === 'warning')
    .sort((a, b) => (a.days ?? 0) - (b.days ?? 0));
  if (listed.length === 0) return null;
  const n = listed.length;
  return (
    <section
      className="glass-card-static p-4"
      data-testid="expiring-panel"
      aria-label="Documentos por Vencer"
    >
      <h3 className="font-bold text-content">Documentos por Vencer</h3>
      <p className="mb-3 text-sm text-content-dim">
        {n} {plural(n, 'documento', 'documentos')} {n === 1 ? 'requiere' : 'requieren'} atención
      </p>
      <ul className="space-y-1">
        {listed.slice(0, SHOWN).map(({ doc, days, status }) => {
          const look = EXPIRY_LOOK[status!];
          const Icon = look.icon!;
          return (
            <li key={doc.id}>
              <button
                type="button"
                data-testid="expiring-entry"
                onClick={() => onOpen(doc)}
                className={`flex w-full items-center gap-3 rounded-lg px-2 py-1.5 text-left text-sm hover:bg-surface-hover ${look.text}`}
              >
                <Icon size={16} aria-hidden="true" className="shrink-0" />
                {/* On a phone the shelf goes under the title, so neither is squeezed to a letter. */}
                <span className="flex min-w-0 flex-1 flex-col sm:flex-row sm:items-center sm:gap-3">
                  <span className="min-w-0 truncate font-semibold sm:flex-1">{doc.title}</span>
                  <span className="min-w-0 truncate sm:max-w-[40%]">
                    {findShelf(shelves, doc.shelf_id)?.label ?? 'Sin estante'}
                  </span>
                </span>
                <span className="shrink-0 whitespace-nowrap">{panelDaysText(days!)}</span>
                <span className="shrink-0 font-semibold">{look.label}</span>
              </button>
            </li>
          );
        })}
      </ul>
      {n > SHOWN && <p className="mt-2 text-sm text-content-dim">+ {n - SHOWN} más</p>}
    </section>
  );
}
