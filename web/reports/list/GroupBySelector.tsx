import { Filter } from 'lucide-react';
import type { ReportColumn } from '../reportTypes';

interface Props<Row> {
  columns: ReportColumn<Row>[];
  value: string | null;
  onChange: (key: string | null) => void;
}

const NONE = '';

export function GroupBySelector<Row>({ columns, value, onChange }: Props<Row>) {
  const offered = columns.filter((c) => c.groupable);
  if (offered.length === 0) return null;
  return (
    <label className="flex items-center gap-2 text-xs text-content">
      <Filter size={12} className="text-content-muted" />
      <span>Agrupar por:</span>
      <select
        className="rounded-md border border-edge bg-surface-input px-2 py-1"
        value={value ?? NONE}
        onChange={(e) => onChange(e.target.value === NONE ? null : e.target.value)}
      >
        <option value={NONE}>Sin agrupar</option>
        {offered.map((c) => (
          <option key={c.key} value={c.key}>
            {c.header}
          </option>
        ))}
      </select>
    </label>
  );
}
