import type { ReportColumn } from '@/reports';
import { farmDayOfText } from '@/platform/bridge/dates';
import { statusLabel, type ActivityReportRow } from './activityReportRows';

const BADGES: Record<string, [string, string]> = {
  pending: ['#FEF3C7', '#92400E'],
  in_progress: ['#DBEAFE', '#1E40AF'],
  completed: ['#D1FAE5', '#065F46'],
};

function StatusBadge({ status }: { status: unknown }) {
  const [background, color] = (typeof status === 'string' &&
    Object.hasOwn(BADGES, status) &&
    BADGES[status]) || ['#F3F4F6', '#6B7280'];
  return (
    <span style={{ background, color, borderRadius: 4, padding: '2px 6px', fontWeight: 600, fontSize: 9 }}>
      {statusLabel(status)}
    </span>
  );
}

const firstTen = (value: unknown) =>
  value ? farmDayOfText(String(value)) || String(value).slice(0, 10) : '—';
const orDash = (value: unknown) => (value ? String(value) : '—');

export const ACTIVITY_REPORT_COLUMNS: ReportColumn<ActivityReportRow>[] = [
  { header: '#', key: '_idx', width: '28px', align: 'center' },
  { header: 'Fecha', key: 'date', width: '80px' },
  { header: 'Titulo', key: 'title', width: '200px', bold: true },
  { header: 'Total', key: '_totalTasks', width: '50px', align: 'right' },
  { header: 'OK', key: '_completedTasks', width: '50px', align: 'right' },
  { header: 'Pend.', key: '_pendingTasks', width: '50px', align: 'right' },
  {
    header: 'Estado',
    key: 'status',
    format: (value) => statusLabel(value),
    render: (value) => <StatusBadge status={value} />,
  },
  { header: 'Notas', key: 'notes', width: '200px', format: (value) => (value ? String(value) : '') },
  { header: 'ID actividad', key: 'id', width: '110px', format: orDash },
  { header: 'Hacienda ID', key: 'hacienda_id', width: '110px', format: orDash },
  { header: 'User ID', key: 'user_id', width: '110px', format: orDash },
  { header: 'Creado', key: 'created_at', width: '90px', format: firstTen },
  { header: 'Actualizado', key: 'updated_at', width: '90px', format: firstTen },
  {
    header: '% completado',
    key: '_completion_pct',
    width: '70px',
    align: 'right',
    format: (_value, row) =>
      row._totalTasks === 0 ? '—' : `${Math.round((row._completedTasks / row._totalTasks) * 100)}%`,
  },
];

export const ACTIVITY_ADVANCED_KEYS = [
  'id',
  'hacienda_id',
  'user_id',
  'created_at',
  'updated_at',
  '_completion_pct',
];
