import { sparklinePath, sparklinePoints } from './situationScreenRules';

export function Sparkline({
  data,
  color = 'currentColor',
  fill = true,
  height = 28,
  strokeWidth = 1.5,
}: {
  data: readonly number[];
  color?: string;
  fill?: boolean;
  height?: number;
  strokeWidth?: number;
}) {
  const points = sparklinePoints(data, height);
  if (points.length === 0) return null;
  const line = sparklinePath(points);
  const first = points[0]!;
  const last = points[points.length - 1]!;
  const area = `${line} L${last[0].toFixed(1)} ${height} L${first[0].toFixed(1)} ${height} Z`;
  return (
    <svg
      className="sr-sparkline"
      viewBox={`0 0 120 ${height}`}
      preserveAspectRatio="none"
      width="100%"
      height={height}
      aria-hidden="true"
    >
      {fill && <path d={area} fill={color} fillOpacity={0.12} stroke="none" />}
      <path
        d={line}
        fill="none"
        stroke={color}
        strokeWidth={strokeWidth}
        strokeLinecap="round"
        strokeLinejoin="round"
        data-testid="sparkline-line"
      />
      <circle cx={last[0]} cy={last[1]} r={2} fill={color} />
    </svg>
  );
}

export function ProgressRing({
  pct = 70,
  color = 'var(--sr-accent)',
  size = 64,
  stroke = 4,
}: {
  pct?: number;
  color?: string;
  size?: number;
  stroke?: number;
}) {
  const p = Math.min(100, Math.max(0, Number.isFinite(pct) ? pct : 0));
  const r = (size - stroke) / 2;
  const c = 2 * Math.PI * r;
  return (
    <div className="sr-ring" style={{ width: size, height: size }}>
      <svg width={size} height={size} style={{ transform: 'rotate(-90deg)' }} aria-hidden="true">
        <circle
          cx={size / 2}
          cy={size / 2}
          r={r}
          fill="none"
          stroke="var(--sr-border)"
          strokeWidth={stroke}
        />
        <circle
          cx={size / 2}
          cy={size / 2}
          r={r}
          fill="none"
          stroke={color}
          strokeWidth={stroke}
          strokeDasharray={c}
          strokeDashoffset={c - (p / 100) * c}
          strokeLinecap="round"
        />
      </svg>
      <span className="sr-ring-label">{Math.round(p)}%</span>
    </div>
  );
}
