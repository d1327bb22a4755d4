import { Activity, Clock, ListFilter, RefreshCw, ScanSearch, ShieldAlert } from 'lucide-react';
import { animalEventLabel, type AnimalTimelineEntry } from '@/core/events/traceabilityService';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { EventCard } from './EventCard';
import { animalStatusLabel, sourceModuleLabel } from './radarLabels';
import type { DateWindow, EventDayGroup, RadarFilters, RadarOptions, RadarSummary } from './radarRules';
import { RadarStatCard } from './RadarStatCard';

const SELECT =
  'rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content outline-none focus:border-accent';
const plural = (n: number, word: string, suffix: string) => `${n} ${word}${n === 1 ? '' : suffix}`;

interface Props {
  eventsLoading: boolean;
  /** Why the events could not be read, when they could not. */
  eventsError: unknown;
  events: AnimalTimelineEntry[];
  filteredEvents: AnimalTimelineEntry[];
  eventGroups: EventDayGroup[];
  summary: RadarSummary;
  filters: RadarFilters;
  onFilters: (patch: Partial<RadarFilters>) => void;
  options: RadarOptions;
  showClearFilters: boolean;
  onRefresh: () => void;
  onClearFilters: () => void;
  onOpenProfile: (animalId: string, code: string) => void;
}

function Select({
  label,
  value,
  onChange,
  choices,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  choices: [string, string][];
}) {
  return (
    <label className="flex flex-col gap-1 text-xs text-content-muted">
      {label}
      <select aria-label={label} className={SELECT} value={value} onChange={(e) => onChange(e.target.value)}>
        {choices.map(([v, text]) => (
          <option key={v} value={v}>
            {text}
          </option>
        ))}
      </select>
    </label>
  );
}

export function EventRadarPanel(props: Props) {
  const { eventsLoading, eventsError, events, filteredEvents, eventGroups, summary, filters, onFilters } =
    props;
  const loaded = !eventsLoading && eventsError == null;
  const withAll = (values: string[], label: (v: string) => string): [string, string][] => [
    ['all', 'Todos'],
    ...values.map((v): [string, string] => [v, label(v)]),
  ];
  return (
    <section className="space-y-4 rounded-2xl border border-edge bg-surface-card p-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="text-lg font-bold text-content">Radar de eventos recientes</h2>
          <p className="text-sm text-content-muted">
            Vista operacional para rastrear animales afectados, movimientos y eventos sensibles.
          </p>
        </div>
        <button
          type="button"
          onClick={props.onRefresh}
          className="inline-flex items-center gap-1.5 rounded-lg border border-edge px-3 py-1.5 text-sm text-content hover:bg-surface-hover"
        >
          <RefreshCw size={14} className={eventsLoading ? 'animate-spin' : ''} /> Actualizar
        </button>
      </div>

      {eventsLoading && (
        <div data-testid="radar-loading" className="space-y-2">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} className="h-14 animate-pulse rounded-xl bg-surface-hover" />
          ))}
        </div>
      )}
      {!eventsLoading && eventsError != null && (
        <LoadFailure
          title="No se pudieron cargar los eventos"
          failure={eventsError}
          onRetry={props.onRefresh}
        />
      )}

      {loaded && events.length > 0 && (
        <>
          <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
            <RadarStatCard
              label="Eventos filtrados"
              value={summary.totalEvents}
              hint="Base activa del radar"
              tone="neutral"
              Icon={Activity}
            />
            <RadarStatCard
              label="Animales impactados"
              value={summary.uniqueAnimals}
              hint="Con al menos un evento"
              tone="accent"
              Icon={ScanSearch}
            />
            <RadarStatCard
              label="Sensibles"
              value={summary.criticalEvents}
              hint="Decesos, tratamientos o salidas"
              tone="danger"
              Icon={ShieldAlert}
            />
            <RadarStatCard
              label="Últimos 7 días"
              value={summary.recentEvents}
              hint={`${summary.activeAnimals} animales activos en el filtro`}
              tone="success"
              Icon={Clock}
            />
          </div>
          <div className="space-y-3 rounded-xl border border-edge p-3">
            <p className="flex items-center gap-2 text-sm font-medium text-content">
              <ListFilter size={16} /> Filtros operativos
            </p>
            <div className="flex flex-wrap items-end gap-3">
              <label className="flex min-w-[240px] flex-[2] flex-col gap-1 text-xs text-content-muted">
                Buscar en el feed
                <input
                  type="text"
                  className={SELECT}
                  value={filters.feedQuery}
                  placeholder="Animal, código, evento, módulo..."
                  onChange={(e) => onFilters({ feedQuery: e.target.value })}
                />
              </label>
              <Select
                label="Periodo"
                value={filters.dateWindow}
                onChange={(v) => onFilters({ dateWindow: v as DateWindow })}
                choices={[
                  ['7d', 'Últimos 7 días'],
                  ['30d', 'Últimos 30 días'],
                  ['90d', 'Últimos 90 días'],
                  ['all', 'Todo el historial cargado'],
                ]}
              />
              <Select
                label="Especie"
                value={filters.filterSpecies}
                onChange={(v) => onFilters({ filterSpecies: v })}
                choices={[
                  ['all', 'Todas'],
                  ['vacuno', 'Vacuno'],
                  ['bufalo', 'Búfalo'],
                  ['otro', 'Otro'],
                ]}
              />
              <Select
                label="Estado"
                value={filters.filterStatus}
                onChange={(v) => onFilters({ filterStatus: v })}
                choices={withAll(props.options.statuses, animalStatusLabel)}
              />
              <Select
                label="Tipo de evento"
                value={filters.filterType}
                onChange={(v) => onFilters({ filterType: v })}
                choices={withAll(props.options.types, animalEventLabel)}
              />
              <Select
                label="Módulo"
                value={filters.filterModule}
                onChange={(v) => onFilters({ filterModule: v })}
                choices={withAll(props.options.modules, sourceModuleLabel)}
              />
            </div>
            <div className="flex flex-wrap items-center gap-2 text-xs">
              <span
                data-testid="radar-count"
                className="rounded-full border border-edge px-2 py-0.5 text-content-muted"
              >
                {plural(filteredEvents.length, 'evento', 's')}
              </span>
              <span className="rounded-full border border-edge px-2 py-0.5 text-content-muted">
                {plural(summary.uniqueAnimals, 'animal', 'es')}
              </span>
              {props.showClearFilters && (
                <button
                  type="button"
                  onClick={props.onClearFilters}
                  className="rounded-full border border-accent px-2 py-0.5 text-accent hover:bg-accent/10"
                >
                  Limpiar filtros
                </button>
              )}
            </div>
          </div>
        </>
      )}

      {!eventsLoading &&
        (eventGroups.length > 0 ? (
          eventGroups.map((group) => (
            <div key={group.key} data-testid="radar-day" className="space-y-2">
              <div className="flex items-center justify-between text-xs uppercase tracking-wide text-content-muted">
                <span data-testid="radar-day-label">{group.label}</span>
                <span>{plural(group.events.length, 'evento', 's')}</span>
              </div>
              {group.events.map((event) => (
                <EventCard key={event.id} event={event} onOpenProfile={props.onOpenProfile} />
              ))}
            </div>
          ))
        ) : eventsError != null ? null : (
          <div className="flex flex-col items-center gap-1 py-8 text-center text-content-muted">
            <Clock size={28} />
            <p className="font-medium text-content">No hay eventos para el filtro actual</p>
            <p className="text-sm">Cambia el periodo, especie o tipo de evento para ampliar el radar.</p>
          </div>
        ))}
    </section>
  );
}
