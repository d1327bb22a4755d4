// The activities screen: a month calendar of entries and work days, one day's dialog at a time,
// and the activities report for every work day or for one day.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ChevronLeft, ChevronRight, Download, Loader2 } from 'lucide-react';
import { useAuth } from '@/access/auth/useAuth';
import { LoadFailure, ToastContainer, useToast } from '@/ui/notices';
import { serviceContextOf } from '@/core/serviceContext';
import { farmTodayDate } from '@/platform/bridge/dates';
import { CalendarMonth } from './components/CalendarMonth';
import { DayDialog } from './components/DayDialog';
import { OriginFilter } from './components/OriginFilter';
import { ActivitiesReportDialog } from './report/ActivitiesReportDialog';
import { activityToCalendarEntry, toActivityDate, toEntryDate } from './services/calendarRules';
import { loadActivities } from './services/calendarService';
import type { Activity, CalendarEntry, EntryOrigin } from './services/calendarTypes';
import { buildMonthGrid, MONTH_NAMES, type GridCell } from './services/monthGrid';
import { useCalendarEntries } from './services/useCalendarEntries';
import { useCalendarVisibility } from './services/useCalendarVisibility';

type Report = { from: string; to: string } | null;

const STATUS_CARDS = [
  { status: 'completed', label: 'Completadas', tone: 'text-semantic-success' },
  { status: 'in_progress', label: 'En Progreso', tone: 'text-semantic-warning' },
  { status: 'pending', label: 'Pendientes', tone: 'text-semantic-danger' },
] as const;

/** Entries of each day, hidden origins left out, in load order. */
function indexByDay(
  entries: CalendarEntry[],
  hidden: ReadonlySet<EntryOrigin>,
): Map<string, CalendarEntry[]> {
  const index = new Map<string, CalendarEntry[]>();
  for (const entry of entries) {
    if (hidden.has(entry.origin)) continue;
    const day = index.get(entry.entry_date);
    if (day) day.push(entry);
    else index.set(entry.entry_date, [entry]);
  }
  return index;
}

/** The first loaded work day of each date text. */
function firstWorkDays(activities: Activity[]): Map<string, Activity> {
  const byDate = new Map<string, Activity>();
  for (const activity of activities) if (!byDate.has(activity.date)) byDate.set(activity.date, activity);
  return byDate;
}

export default function ActivitiesScreen() {
  const { user } = useAuth();
  const toast = useToast();
  const [activities, setActivities] = useState<Activity[]>([]);
  const [loadingActivities, setLoadingActivities] = useState(true);
  const [shown, setShown] = useState(() => {
    const today = farmTodayDate();
    return new Date(today.getFullYear(), today.getMonth(), 1);
  });
  const [selectedDay, setSelectedDay] = useState<string | null>(null);
  const [report, setReport] = useState<Report>(null);
  const year = shown.getFullYear();
  const monthIndex = shown.getMonth();

  const {
    entries,
    failure: entriesFailure,
    retry: retryEntries,
    save,
    archive,
  } = useCalendarEntries(year, monthIndex + 1);
  const visibility = useCalendarVisibility(user?.id);
  const { hidden } = visibility;
  const [activitiesFailure, setActivitiesFailure] = useState<unknown>(null);
  const live = useRef(true);
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );

  // The signed-in account is known here: the read need not wait for a session read first.
  const readActivities = useCallback(
    () =>
      loadActivities(user ? serviceContextOf(user.id) : undefined)
        .then((list) => {
          if (!live.current) return;
          setActivities(list);
          setActivitiesFailure(null);
        })
        .catch((error: unknown) => {
          // Work days that could not be read are not a month without work.
          if (live.current) setActivitiesFailure(error ?? new Error());
        })
        .finally(() => {
          if (live.current) setLoadingActivities(false);
        }),
    // Loaded once per screen; a farm switch mounts a new screen.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  useEffect(() => {
    void readActivities();
  }, [readActivities]);

  const cells = useMemo(() => buildMonthGrid(year, monthIndex), [year, monthIndex]);
  const byDay = useMemo(() => indexByDay(entries, hidden), [entries, hidden]);
  const workDays = useMemo(() => firstWorkDays(activities), [activities]);
  const today = toEntryDate(farmTodayDate());

  const workDayOfKey = useCallback(
    (key: string) => {
      const [y, m, d] = key.split('-').map(Number);
      return workDays.get(toActivityDate(new Date(y, m - 1, d)));
    },
    [workDays],
  );
  const entriesOf = useCallback(
    (key: string) => {
      const own = byDay.get(key) ?? [];
      const workDay = workDayOfKey(key);
      if (!workDay) return own;
      const mapped = activityToCalendarEntry(workDay);
      return hidden.has(mapped.origin) ? own : [mapped, ...own];
    },
    [byDay, workDayOfKey, hidden],
  );

  const saveEntry = async (entry: CalendarEntry) => {
    try {
      await save(entry);
      return true;
    } catch {
      toast.error('Error al guardar la entrada.');
      return false;
    }
  };
  const archiveEntry = async (id: string) => {
    try {
      await archive(id);
    } catch {
      toast.error('Error al archivar la entrada.');
    }
  };

  const counts = useMemo(() => {
    const tally: Record<string, number> = { completed: 0, in_progress: 0, pending: 0 };
    for (const a of activities) if (a.status in tally) tally[a.status] += 1;
    return tally;
  }, [activities]);

  if (loadingActivities) {
    return (
      <div className="flex h-64 items-center justify-center" role="status" aria-label="Cargando">
        <Loader2 className="animate-spin text-accent" size={32} />
      </div>
    );
  }

  const failure = activitiesFailure ?? entriesFailure;
  const move = (delta: number) => setShown(new Date(year, monthIndex + delta, 1));
  const canReport = failure == null && (activities.length > 0 || entries.length > 0);

  return (
    <div className="mx-auto max-w-6xl space-y-4 p-2 sm:p-4">
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div className="flex items-center gap-2">
          <button
            type="button"
            aria-label="Mes anterior"
            onClick={() => move(-1)}
            className="rounded-lg border border-edge p-2 text-content-dim hover:text-content"
          >
            <ChevronLeft size={18} />
          </button>
          <div className="min-w-[140px] text-center">
            <h2 className="text-lg font-bold tracking-wide text-content" data-testid="month-name">
              {MONTH_NAMES[monthIndex]}
            </h2>
            <p className="text-xs text-content-dim">{year}</p>
          </div>
          <button
            type="button"
            aria-label="Mes siguiente"
            onClick={() => move(1)}
            className="rounded-lg border border-edge p-2 text-content-dim hover:text-content"
          >
            <ChevronRight size={18} />
          </button>
        </div>
        <div className="flex items-center gap-2">
          <OriginFilter
            hidden={hidden}
            toggle={visibility.toggle}
            showAll={visibility.showAll}
            hideAll={visibility.hideAll}
          />
          <button
            type="button"
            title="Exportar actividades"
            aria-label="Exportar actividades"
            disabled={!canReport}
            onClick={() => setReport({ from: '', to: '' })}
            className="inline-flex h-9 items-center rounded-lg border border-edge px-2.5 text-content-dim hover:text-content disabled:opacity-40"
          >
            <Download size={16} />
          </button>
        </div>
      </div>

      <div className="flex flex-wrap gap-4 text-xs text-content-dim">
        <span className="inline-flex items-center gap-1.5">
          <span className="h-1.5 w-4 rounded-full bg-semantic-success" /> Completado
        </span>
        <span className="inline-flex items-center gap-1.5">
          <span className="h-1.5 w-4 rounded-full bg-semantic-warning" /> En Progreso
        </span>
        <span className="inline-flex items-center gap-1.5">
          <span className="h-1.5 w-4 rounded-full bg-semantic-danger" /> Pendiente
        </span>
      </div>

      {failure != null ? (
        <LoadFailure
          title="No se pudieron cargar las actividades"
          failure={failure}
          onRetry={() => Promise.all([activitiesFailure != null && readActivities(), retryEntries()])}
        />
      ) : (
        <>
          <CalendarMonth
            cells={cells}
            today={today}
            entriesOf={entriesOf}
            workDayOf={(cell: GridCell) => workDayOfKey(cell.key)}
            onOpenDay={setSelectedDay}
          />

          <div className="grid grid-cols-3 gap-2 sm:gap-4">
            {STATUS_CARDS.map(({ status, label, tone }) => (
              <div
                key={status}
                className="rounded-xl border border-edge bg-surface-card px-1 py-3 text-center sm:p-3"
              >
                <p className={`text-2xl font-bold ${tone}`} data-testid={`count-${status}`}>
                  {counts[status]}
                </p>
                <p className="text-xs text-content-dim">{label}</p>
              </div>
            ))}
          </div>
        </>
      )}

      <DayDialog
        day={selectedDay}
        entries={selectedDay ? entriesOf(selectedDay) : []}
        onSave={saveEntry}
        onArchive={archiveEntry}
        onReportDay={(day) => {
          setSelectedDay(null);
          setReport({ from: day, to: day });
        }}
        onClose={() => setSelectedDay(null)}
      />
      {report && (
        <ActivitiesReportDialog
          activities={activities}
          entries={entries}
          hidden={hidden}
          initialFrom={report.from}
          initialTo={report.to}
          onClose={() => setReport(null)}
        />
      )}
    </div>
  );
}
