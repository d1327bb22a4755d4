import { ChevronRight } from 'lucide-react';
import { animalEventLabel, type AnimalTimelineEntry } from '@/core/events/traceabilityService';
import { Badge } from '../search/TracerSearchPanel';
import {
  TILE_CLASS,
  animalStatusLabel,
  animalStatusTone,
  eventIcon,
  eventTone,
  sourceModuleLabel,
  sourceModuleTone,
} from './radarLabels';
import { describeEventDetail, formatEventDate, speciesLabel } from './radarRules';

export function EventCard({
  event,
  onOpenProfile,
}: {
  event: AnimalTimelineEntry;
  onOpenProfile: (animalId: string, code: string) => void;
}) {
  const Icon = eventIcon(event.event_type);
  return (
    <button
      type="button"
      data-testid="radar-event"
      onClick={() => onOpenProfile(event.animal_id, event.animal_code)}
      className="flex w-full items-start gap-3 rounded-xl border border-edge bg-surface-card p-3 text-left hover:bg-surface-hover"
    >
      <span className={`rounded-lg border p-2 ${TILE_CLASS[eventTone(event.event_type)]}`}>
        <Icon size={18} />
      </span>
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-start justify-between gap-2">
          <div className="min-w-0">
            <p className="truncate font-semibold text-content">
              {event.animal_name || event.animal_code}{' '}
              <span className="text-xs font-normal text-content-muted">{event.animal_code}</span>
            </p>
            <p className="text-xs text-content">
              {animalEventLabel(event.event_type)} <span className="text-content-muted">·</span>{' '}
              {formatEventDate(event.occurred_at)}
            </p>
          </div>
          <div className="flex flex-wrap gap-1">
            <Badge tone={sourceModuleTone(event.source_module)}>
              {sourceModuleLabel(event.source_module)}
            </Badge>
            <Badge tone="neutral">{speciesLabel(event.animal_type)}</Badge>
            <Badge tone={animalStatusTone(event.current_status)}>
              {animalStatusLabel(event.current_status)}
            </Badge>
          </div>
        </div>
        <p className="mt-1 text-sm text-content-muted">{describeEventDetail(event)}</p>
        {event.notes && <p className="text-xs italic text-content-muted">{event.notes}</p>}
      </div>
      <ChevronRight size={16} className="self-center text-content-muted" />
    </button>
  );
}
