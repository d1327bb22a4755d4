import { ChevronRight, X } from 'lucide-react';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { speciesLabel } from '../radar/radarRules';
import { BADGE_CLASS, animalStatusLabel, animalStatusTone, type Tone } from '../radar/radarLabels';

/** What the search tab reads of a hit. */
export interface TracerSearchHit {
  animal_id: string;
  code: string;
  display_name?: string | null;
  animal_type?: string | null;
  sex?: string | null;
  status?: string | null;
}

export function Badge({ tone, children }: { tone: Tone; children: string }) {
  return (
    <span className={`inline-flex rounded-full border px-2 py-0.5 text-xs font-medium ${BADGE_CLASS[tone]}`}>
      {children}
    </span>
  );
}

interface Props {
  query: string;
  onChangeQuery: (query: string) => void;
  onClearQuery: () => void;
  searching: boolean;
  /** Why the last search failed; its animals are then unknown, not none. */
  searchError: unknown;
  onRetrySearch: () => void;
  searchResults: TracerSearchHit[];
  onOpenProfile: (animalId: string, code: string) => void;
}

export function TracerSearchPanel({
  query,
  onChangeQuery,
  onClearQuery,
  searching,
  searchError,
  onRetrySearch,
  searchResults,
  onOpenProfile,
}: Props) {
  const short = query.trim().length < 2;
  return (
    <section className="space-y-3 rounded-2xl border border-edge bg-surface-card p-4">
      <label htmlFor="tracer-search-input" className="text-sm font-medium text-content">
        Busca por código, arete, nombre o identificador
      </label>
      <div className="relative">
        <input
          id="tracer-search-input"
          type="text"
          value={query}
          onChange={(e) => onChangeQuery(e.target.value)}
          placeholder="Ej. 2081, V-102, Lucera..."
          className="w-full rounded-lg border border-edge bg-surface-input px-3 py-2 pr-9 text-sm text-content outline-none focus:border-accent"
        />
        {query !== '' && (
          <button
            type="button"
            aria-label="Limpiar búsqueda"
            onClick={onClearQuery}
            className="absolute right-2 top-1/2 -translate-y-1/2 text-content-muted hover:text-content"
          >
            <X size={16} />
          </button>
        )}
      </div>
      <p className="text-xs text-content-muted">
        Identificación individual, historial cronológico y acceso directo a la ficha del animal.
      </p>
      {searchError != null && !searching && (
        <LoadFailure
          compact
          title="No se pudo buscar el animal"
          failure={searchError}
          onRetry={onRetrySearch}
        />
      )}
      {searching && (
        <p className="flex items-center gap-2 text-sm text-content-muted">
          <span className="h-3 w-3 animate-spin rounded-full border-2 border-accent border-t-transparent" />
          Buscando animales...
        </p>
      )}
      {!searching && searchResults.length > 0 && (
        <>
          <p className="text-sm text-content-muted">
            {searchResults.length} resultado{searchResults.length === 1 ? '' : 's'}
          </p>
          <div className="grid gap-2 md:grid-cols-2">
            {searchResults.map((hit) => (
              <button
                key={hit.animal_id}
                type="button"
                data-testid="search-hit"
                onClick={() => onOpenProfile(hit.animal_id, hit.code)}
                className="flex items-center gap-3 rounded-xl border border-edge p-3 text-left hover:bg-surface-hover"
              >
                <div className="min-w-0 flex-1">
                  <p className="truncate font-semibold text-content">{hit.display_name || hit.code}</p>
                  <p className="truncate text-xs text-content-muted">{hit.code}</p>
                  <div className="mt-2 flex flex-wrap gap-1">
                    <Badge tone="neutral">{speciesLabel(hit.animal_type)}</Badge>
                    <Badge tone="neutral">{hit.sex || 'Sin sexo'}</Badge>
                    <Badge tone={animalStatusTone(hit.status ?? '')}>
                      {animalStatusLabel(hit.status ?? '')}
                    </Badge>
                  </div>
                </div>
                <ChevronRight size={16} className="text-content-muted" />
              </button>
            ))}
          </div>
        </>
      )}
      {!searching && !short && searchResults.length === 0 && searchError == null && (
        <p className="text-sm text-content-muted">No se encontraron animales para "{query}"</p>
      )}
      {short && (
        <p className="text-sm text-content-muted">Escribe al menos 2 caracteres para iniciar la búsqueda</p>
      )}
    </section>
  );
}
