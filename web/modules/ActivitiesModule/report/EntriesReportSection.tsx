// The printed section of the included calendar entries, on the white report page.
import type { CalendarEntry } from '../services/calendarTypes';
import { FORMAT_LABELS } from './activityReportRows';

export const ENTRY_PRINT_COLORS: Record<string, string> = {
  yellow: '#EAB308',
  pink: '#DB2777',
  blue: '#2563EB',
  green: '#16A34A',
  orange: '#EA580C',
  red: '#DC2626',
  purple: '#9333EA',
  gray: '#6B7280',
};

const printColor = (color: string) =>
  Object.hasOwn(ENTRY_PRINT_COLORS, color) ? ENTRY_PRINT_COLORS[color] : '#6B7280';

export function EntriesReportSection({ entries }: { entries: CalendarEntry[] }) {
  return (
    <section style={{ marginTop: 12, marginBottom: 12 }} data-testid="entries-section">
      <h3
        style={{
          fontSize: 11,
          fontWeight: 700,
          textTransform: 'uppercase',
          color: '#374151',
          borderBottom: '1px solid #E5E7EB',
          paddingBottom: 3,
          marginBottom: 6,
        }}
      >
        Notas, Eventos y To-dos ({entries.length})
      </h3>
      {entries.map((entry, i) => {
        const tasks = Array.isArray(entry.tasks) ? entry.tasks : [];
        const done = tasks.filter((t) => t?.completed).length;
        const label = Object.hasOwn(FORMAT_LABELS, entry.format) ? FORMAT_LABELS[entry.format] : entry.format;
        const meta = [
          label,
          entry.event_time ? entry.event_time.slice(0, 5) : null,
          tasks.length ? `${done}/${tasks.length}` : null,
        ]
          .filter(Boolean)
          .join(' · ');
        return (
          <div
            key={entry.id ?? i}
            style={{
              breakInside: 'avoid',
              pageBreakInside: 'avoid',
              borderLeft: `3px solid ${printColor(entry.color)}`,
              background: '#F9FAFB',
              fontSize: 9,
              color: '#1F2937',
              padding: '4px 8px',
              marginBottom: 4,
            }}
          >
            <div style={{ display: 'flex', justifyContent: 'space-between', gap: 8 }}>
              <span style={{ fontWeight: 700, fontSize: 10 }}>
                {entry.pinned && <span style={{ color: '#EAB308' }}>★ </span>}
                {entry.title}
              </span>
              <span style={{ fontSize: 8, color: '#6B7280', whiteSpace: 'nowrap' }}>{meta}</span>
            </div>
            {entry.content && <div style={{ whiteSpace: 'pre-line', color: '#374151' }}>{entry.content}</div>}
            {tasks.length > 0 && (
              <ul style={{ margin: '2px 0 0 14px', listStyle: 'disc' }}>
                {tasks.map((task, j) => (
                  <li
                    key={task?.id ?? j}
                    style={task?.completed ? { textDecoration: 'line-through', opacity: 0.6 } : undefined}
                  >
                    {task?.description}
                  </li>
                ))}
              </ul>
            )}
          </div>
        );
      })}
    </section>
  );
}
