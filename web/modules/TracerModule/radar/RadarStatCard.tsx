import type { LucideIcon } from 'lucide-react';
import { TILE_CLASS, type Tone } from './radarLabels';

interface Props {
  label: string;
  value: number;
  hint: string;
  tone: Tone;
  Icon: LucideIcon;
}

export function RadarStatCard({ label, value, hint, tone, Icon }: Props) {
  return (
    <div
      data-testid="radar-stat"
      title={label}
      className="flex items-start gap-3 rounded-xl border border-edge bg-surface-card p-3"
    >
      <div className="min-w-0 flex-1">
        <p className="text-xs uppercase tracking-wide text-content-muted">{label}</p>
        <p className="text-2xl font-bold text-content">{value}</p>
        <p className="text-xs text-content-muted">{hint}</p>
      </div>
      <span className={`rounded-lg border p-2 ${TILE_CLASS[tone]}`}>
        <Icon size={18} />
      </span>
    </div>
  );
}
