import { useCallback, useEffect, useMemo, useState } from 'react';
import { Clock, ScanSearch } from 'lucide-react';
import { getRecentAnimalEvents, type AnimalTimelineEntry } from '@/core/events/traceabilityService';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import { useLatestOnly } from '@/core/latestOnly';
import { searchGenealogyAnimals } from '@/modules/GenealogyModule';
import { EventRadarPanel } from './radar/EventRadarPanel';
import {
  INITIAL_RADAR_FILTERS,
  filterRadarEvents,
  groupEventsByDay,
  hasActiveFilters,
  radarOptions,
  radarSummary,
  type RadarFilters,
} from './radar/radarRules';
import { TracerSearchPanel, type TracerSearchHit } from './search/TracerSearchPanel';

type Tab = 'search' | 'recents';

const QUIET_MS = 300;
const SEARCH_LIMIT = 20;
const RADAR_BATCH = 250;

const INTRO_CARDS: [string, string][] = [
  ['Identidad', 'Código, especie y estado visibles'],
  ['Historia', 'Cronología útil y filtrable'],
  ['Respuesta', 'Ubicar rápido casos críticos'],
];

export default function TracerModule() {
  const { openFicha } = useAnimalFicha();
  const [tab, setTab] = useState<Tab>('search');
  const [query, setQuery] = useState('');
  const [searching, setSearching] = useState(false);
  const [searchError, setSearchError] = useState<unknown>(null);
  const [searchAttempt, setSearchAttempt] = useState(0);
  const [searchResults, setSearchResults] = useState<TracerSearchHit[]>([]);
  const [events, setEvents] = useState<AnimalTimelineEntry[]>([]);
  const [eventsLoading, setEventsLoading] = useState(false);
  const [eventsError, setEventsError] = useState<unknown>(null);
  const [filters, setFilters] = useState<RadarFilters>(INITIAL_RADAR_FILTERS);
  const searches = useLatestOnly();
  const radarLoads = useLatestOnly();

  // One timer at a time: each keystroke re-arms it; only the search started last may answer.
  useEffect(() => {
    if (query.trim().length < 2) {
      searches.drop();
      setSearchResults([]);
      setSearching(false);
      return;
    }
    const timer = setTimeout(() => {
      const isLatest = searches.begin();
      setSearching(true);
      setSearchError(null);
      searchGenealogyAnimals(query, SEARCH_LIMIT).then(
        (hits) => {
          if (!isLatest()) return;
          setSearchResults(hits);
          setSearching(false);
        },
        (failure: unknown) => {
          if (!isLatest()) return;
          setSearchError(failure ?? new Error());
          setSearchResults([]);
          setSearching(false);
        },
      );
    }, QUIET_MS);
    return () => clearTimeout(timer);
  }, [query, searches, searchAttempt]);

  useEffect(
    () => () => {
      searches.drop();
      radarLoads.drop();
    },
    [searches, radarLoads],
  );

  const loadRadar = useCallback(async () => {
    const isLatest = radarLoads.begin();
    setEventsLoading(true);
    setEventsError(null);
    try {
      const batch = await getRecentAnimalEvents(RADAR_BATCH);
      if (isLatest()) setEvents(batch);
    } catch (failure) {
      if (isLatest()) setEventsError(failure ?? new Error());
    } finally {
      if (isLatest()) setEventsLoading(false);
    }
  }, [radarLoads]);

  const showTab = (next: Tab) => {
    setTab(next);
    if (next === 'recents') void loadRadar();
  };

  const filteredEvents = useMemo(() => filterRadarEvents(events, filters), [events, filters]);
  const summary = useMemo(() => radarSummary(filteredEvents), [filteredEvents]);
  const eventGroups = useMemo(() => groupEventsByDay(filteredEvents), [filteredEvents]);
  const options = useMemo(() => radarOptions(events), [events]);
  const openProfile = (animalId: string, code: string) => openFicha(animalId, { code });

  return (
    <div className="space-y-4 p-4">
      <section className="space-y-3 rounded-2xl border border-edge bg-surface-card p-4">
        <span className="inline-flex items-center gap-1.5 rounded-full border border-accent/30 bg-accent/10 px-2 py-0.5 text-xs text-accent">
          <ScanSearch size={14} /> Centro de Trazabilidad
        </span>
        <h1 className="text-xl font-bold text-content">Seguimiento por animal, evento, estado y módulo</h1>
        <p className="text-sm text-content-muted">
          La referencia útil en trazabilidad no es solo un feed. Debe permitir identificar rápido el animal,
          reconstruir movimientos, revisar eventos sanitarios y abrir su ficha completa sin fricción.
        </p>
        <div className="grid gap-2 sm:grid-cols-3">
          {INTRO_CARDS.map(([caption, line]) => (
            <div key={caption} className="rounded-xl border border-edge p-3">
              <p className="text-xs uppercase tracking-wide text-content-muted">{caption}</p>
              <p className="text-sm text-content">{line}</p>
            </div>
          ))}
        </div>
      </section>

      <div role="tablist" className="flex gap-2">
        {(
          [
            ['search', 'Búsqueda animal', ScanSearch],
            ['recents', 'Radar de eventos', Clock],
          ] as const
        ).map(([value, label, Icon]) => (
          <button
            key={value}
            type="button"
            role="tab"
            aria-selected={tab === value}
            onClick={() => showTab(value)}
            className={`inline-flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium ${
              tab === value
                ? 'bg-accent text-white'
                : 'border border-edge text-content hover:bg-surface-hover'
            }`}
          >
            <Icon size={14} /> {label}
          </button>
        ))}
      </div>

      {tab === 'search' ? (
        <TracerSearchPanel
          query={query}
          onChangeQuery={setQuery}
          onClearQuery={() => {
            setQuery('');
            setSearchResults([]);
          }}
          searching={searching}
          searchError={searchError}
          onRetrySearch={() => setSearchAttempt((n) => n + 1)}
          searchResults={searchResults}
          onOpenProfile={openProfile}
        />
      ) : (
        <EventRadarPanel
          eventsLoading={eventsLoading}
          eventsError={eventsError}
          events={events}
          filteredEvents={filteredEvents}
          eventGroups={eventGroups}
          summary={summary}
          filters={filters}
          onFilters={(patch) => setFilters((f) => ({ ...f, ...patch }))}
          options={options}
          showClearFilters={hasActiveFilters(filters)}
          onRefresh={() => void loadRadar()}
          onClearFilters={() => setFilters(INITIAL_RADAR_FILTERS)}
          onOpenProfile={openProfile}
        />
      )}
    </div>
  );
}
