// The 42 cells of the shown month: the day's entries as dots (narrow) or chips (wide), and its
// work day as a bar with its progress.
import { Plus } from 'lucide-react';
import { activityProgress } from '../services/calendarRules';
import type { Activity, CalendarEntry } from '../services/calendarTypes';
import { WEEKDAY_HEADERS, type GridCell } from '../services/monthGrid';
import './entryPalette.css';

const MAX_DOTS = 6;
const MAX_CHIPS = 2;

const BAR_COLOR: Record<string, string> = {
  completed: 'bg-semantic-success',
  in_progress: 'bg-semantic-warning',
};

export interface CalendarMonthProps {
  cells: GridCell[];
  today: string;
  /** The shown entries of each day, its work day's first. */
  entriesOf: (key: string) => CalendarEntry[];
  workDayOf: (cell: GridCell) => Activity | undefined;
  onOpenDay: (key: string) => void;
}

function DayCell({
  cell,
  today,
  entries,
  workDay,
  onOpen,
}: {
  cell: GridCell;
  today: string;
  entries: CalendarEntry[];
  workDay: Activity | undefined;
  onOpen: () => void;
}) {
  const isToday = cell.key === today;
  const progress = workDay ? activityProgress(workDay) : null;
  const empty = !workDay && entries.length === 0;
  return (
    <button
      type="button"
      data-day={cell.key}
      aria-label={cell.key}
      onClick={onOpen}
      className={`group relative flex min-h-[64px] flex-col overflow-hidden rounded-lg border p-1 text-left transition-colors hover:bg-surface-hover sm:min-h-[96px] sm:p-1.5 ${
        isToday ? 'border-accent ring-2 ring-accent' : 'border-edge'
      } ${cell.inMonth ? 'bg-surface-card' : 'border-dashed'}`}
    >
      {/* A day of the next or last month reads quieter, yet whole: what it holds stays readable. */}
      <span
        className={`text-xs font-semibold sm:text-sm ${isToday ? 'text-accent' : cell.inMonth ? 'text-content' : 'text-content-muted'}`}
      >
        {cell.date.getDate()}
      </span>
      {entries.length > 0 && (
        <>
          <div className="mt-1 flex flex-wrap items-center gap-0.5 sm:hidden" data-testid="day-dots">
            {entries.slice(0, MAX_DOTS).map((entry) => (
              <span key={entry.id} className={`entry-swatch-${entry.color} h-1.5 w-1.5 rounded-full`} />
            ))}
            {entries.length > MAX_DOTS && (
              <span className="text-[9px] leading-none text-content-dim">+{entries.length - MAX_DOTS}</span>
            )}
          </div>
          <div className="mt-1 hidden space-y-0.5 sm:block" data-testid="day-chips">
            {entries.slice(0, MAX_CHIPS).map((entry) => (
              <span
                key={entry.id}
                title={entry.title}
                className={`entry-color-${entry.color} block truncate rounded px-1 py-px text-[10px] leading-tight`}
                style={{ color: 'var(--entry-text)' }}
              >
                {entry.title}
              </span>
            ))}
            {entries.length > MAX_CHIPS && (
              <span className="block text-[10px] text-content-dim">+{entries.length - MAX_CHIPS} más</span>
            )}
          </div>
        </>
      )}
      {workDay && (
        <div className="mt-auto pt-1" data-testid="work-day-bar">
          <div className={`h-1 rounded-full ${BAR_COLOR[workDay.status] ?? 'bg-semantic-danger'}`} />
          {progress && progress.total > 0 && (
            <span className="text-[10px] text-content-dim">
              {progress.completed}/{progress.total}
            </span>
          )}
        </div>
      )}
      {empty && cell.inMonth && (
        <Plus
          size={14}
          aria-hidden
          className="absolute bottom-1 right-1 text-content-muted opacity-0 transition-opacity group-hover:opacity-100"
        />
      )}
    </button>
  );
}

export function CalendarMonth({ cells, today, entriesOf, workDayOf, onOpenDay }: CalendarMonthProps) {
  return (
    <div>
      <div className="mb-1 grid grid-cols-7 gap-1">
        {WEEKDAY_HEADERS.map((name) => (
          <div key={name} className="text-center text-[10px] font-semibold text-content-dim sm:text-xs">
            {name}
          </div>
        ))}
      </div>
      <div className="grid grid-cols-7 gap-1" data-testid="month-grid">
        {cells.map((cell) => (
          <DayCell
            key={cell.key}
            cell={cell}
            today={today}
            entries={entriesOf(cell.key)}
            workDay={workDayOf(cell)}
            onOpen={() => onOpenDay(cell.key)}
          />
        ))}
      </div>
    </div>
  );
}
