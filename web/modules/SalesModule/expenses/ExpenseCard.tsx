import { Equivalents, UsdFigure } from './ExpenseBits';

interface Props {
  label: string;
  value: number | null;
  rates: { p2p: number; cop: number };
  detail: string;
  colour?: string;
}

export function ExpenseCard({ label, value, rates, detail, colour }: Props) {
  return (
    <div className="glass-card-static nothing-stat-card space-y-1 p-4">
      <div className="nothing-label text-xs uppercase text-content-muted">{label}</div>
      <div
        className="nothing-value text-2xl font-bold text-content"
        style={colour ? { color: colour } : undefined}
      >
        <UsdFigure value={value} />{' '}
        {value !== null && <span className="nothing-unit text-xs font-normal text-content-muted">p2p</span>}
      </div>
      <Equivalents value={value} rates={rates} />
      <div className="text-xs text-content-dim">{detail}</div>
    </div>
  );
}
