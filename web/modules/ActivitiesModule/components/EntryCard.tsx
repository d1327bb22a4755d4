// The card of one calendar entry, one kind per format. Texts are drawn as text, never markup.
import type { KeyboardEvent, MouseEvent, ReactNode } from 'react';
import { CheckCircle2, Circle, Clock, Lock } from 'lucide-react';
import { formatDuration } from '../services/calendarRules';
import type { ActivityTask, CalendarEntry } from '../services/calendarTypes';
import './entryPalette.css';

export interface EntryCardProps {
  entry: CalendarEntry;
  onClick?: () => void;
  onToggleTask?: (taskId: string) => void;
  compact?: boolean;
}

const COMPACT_ITEMS = 3;

function CardFrame({
  entry,
  onClick,
  className,
  style,
  children,
}: {
  entry: CalendarEntry;
  onClick?: () => void;
  className: string;
  style?: React.CSSProperties;
  children: ReactNode;
}) {
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      onClick?.();
    }
  };
  return (
    <div
      role="button"
      tabIndex={0}
      data-entry-id={entry.id}
      aria-label={entry.title || 'Entrada'}
      onClick={onClick}
      onKeyDown={onKeyDown}
      style={style}
      className={`entry-card entry-color-${entry.color} relative cursor-pointer p-3 text-left ${className}`}
    >
      {entry.pinned && (
        <span
          data-testid="pin-dot"
          className="absolute left-1/2 top-0 h-3.5 w-3.5 -translate-x-1/2 -translate-y-1/2 rounded-full bg-accent shadow"
        />
      )}
      {entry.locked && (
        <span className="absolute right-1.5 top-1.5 inline-flex items-center gap-0.5 rounded bg-black/15 px-1 py-0.5 text-[9px] font-bold uppercase tracking-wide">
          <Lock size={9} aria-hidden />
          Auto
        </span>
      )}
      {children}
    </div>
  );
}

function NoteCard({ entry, onClick, compact }: EntryCardProps) {
  const rotation = entry.rotation ?? 0;
  return (
    <CardFrame
      entry={entry}
      onClick={onClick}
      className={`entry-note ${rotation ? 'entry-note-tilted' : ''}`}
      style={rotation ? { rotate: `${rotation}deg` } : undefined}
    >
      <p className={`line-clamp-2 break-words font-bold ${compact ? 'text-xs' : 'text-sm'}`}>{entry.title}</p>
      {entry.content && (
        <p
          className={`mt-1 whitespace-pre-line break-words opacity-80 ${
            compact ? 'line-clamp-3 text-[11px]' : 'line-clamp-6 text-xs'
          }`}
        >
          {entry.content}
        </p>
      )}
    </CardFrame>
  );
}

function toggleHandler(task: ActivityTask, onToggleTask?: (id: string) => void) {
  return (event: MouseEvent) => {
    // A toggle never opens the entry.
    event.stopPropagation();
    if (task.locked || !onToggleTask) return;
    onToggleTask(task.id);
  };
}

function ItemsLeft({ count }: { count: number }) {
  return count > 0 ? <li className="text-[11px] text-content-muted">+{count} más</li> : null;
}

function TaskCard({ entry, onClick, onToggleTask, compact }: EntryCardProps) {
  const tasks = Array.isArray(entry.tasks) ? entry.tasks : [];
  const shown = compact ? tasks.slice(0, COMPACT_ITEMS) : tasks;
  const done = tasks.filter((t) => t.completed).length;
  return (
    <CardFrame entry={entry} onClick={onClick} className="entry-plain">
      <div className="flex items-center gap-2 pr-8">
        <p className={`truncate font-semibold ${compact ? 'text-xs' : 'text-sm'}`}>{entry.title}</p>
        <span className="shrink-0 text-[11px] text-content-muted">
          {done}/{tasks.length}
        </span>
      </div>
      <ul className="mt-1.5 space-y-1">
        {shown.map((task) => (
          <li key={task.id} className="flex items-start gap-1.5 text-xs">
            <button
              type="button"
              aria-label={task.completed ? 'Marcar pendiente' : 'Marcar completada'}
              onClick={toggleHandler(task, onToggleTask)}
              className="mt-px shrink-0"
            >
              {task.completed ? (
                <CheckCircle2 size={14} className="text-semantic-success" />
              ) : (
                <Circle size={14} className="text-content-muted" />
              )}
            </button>
            <span className={`break-words ${task.completed ? 'text-content-muted line-through' : ''}`}>
              {task.description}
            </span>
          </li>
        ))}
        <ItemsLeft count={tasks.length - shown.length} />
      </ul>
    </CardFrame>
  );
}

function TodoCard({ entry, onClick, onToggleTask, compact }: EntryCardProps) {
  const tasks = Array.isArray(entry.tasks) ? entry.tasks : [];
  const shown = compact ? tasks.slice(0, COMPACT_ITEMS) : tasks;
  return (
    <CardFrame entry={entry} onClick={onClick} className="entry-plain">
      {entry.title && (
        <p className={`truncate pr-8 font-semibold ${compact ? 'text-xs' : 'text-sm'}`}>{entry.title}</p>
      )}
      <ul className="mt-1.5 space-y-1">
        {shown.map((task) => (
          <li key={task.id} className="flex items-center gap-1.5 text-xs">
            <button
              type="button"
              aria-label={task.completed ? 'Marcar pendiente' : 'Marcar listo'}
              onClick={toggleHandler(task, onToggleTask)}
              className="flex h-3.5 w-3.5 shrink-0 items-center justify-center"
            >
              <span
                className="h-2 w-2 rounded-full"
                style={{ backgroundColor: 'var(--entry-strong)', opacity: task.completed ? 0.4 : 1 }}
              />
            </button>
            <span className={`break-words ${task.completed ? 'text-content-muted line-through' : ''}`}>
              {task.description}
            </span>
          </li>
        ))}
        <ItemsLeft count={tasks.length - shown.length} />
      </ul>
    </CardFrame>
  );
}

function EventCard({ entry, onClick, compact }: EntryCardProps) {
  const time = entry.event_time ? entry.event_time.slice(0, 5) : '—';
  const duration = formatDuration(entry.duration_minutes);
  return (
    <CardFrame entry={entry} onClick={onClick} className="entry-plain flex items-center gap-3">
      <div
        className="flex shrink-0 flex-col items-center rounded px-2 py-1 text-white"
        style={{ backgroundColor: 'var(--entry-strong)' }}
      >
        <Clock size={12} aria-hidden />
        <span className="text-xs font-bold" data-testid="event-time">
          {time}
        </span>
        {duration && (
          <span className="text-[10px]" data-testid="event-duration">
            {duration}
          </span>
        )}
      </div>
      <div className="min-w-0 pr-6">
        <p className={`truncate font-semibold ${compact ? 'text-xs' : 'text-sm'}`}>{entry.title}</p>
        {entry.content && (
          <p className={`break-words text-xs text-content-dim ${compact ? 'line-clamp-1' : 'line-clamp-2'}`}>
            {entry.content}
          </p>
        )}
      </div>
    </CardFrame>
  );
}

export function EntryCard(props: EntryCardProps) {
  switch (props.entry.format) {
    case 'note':
      return <NoteCard {...props} />;
    case 'task':
      return <TaskCard {...props} />;
    case 'todo':
      return <TodoCard {...props} />;
    case 'event':
      return <EventCard {...props} />;
    default:
      return null;
  }
}
