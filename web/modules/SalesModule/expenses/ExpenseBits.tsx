import { PAYMENT_STATUSES } from './expenseCatalogs';
import { equivalents } from './expenseFormat';

/** A pill with the status's icon and label in its colour; nothing for an unknown status. */
export function PaymentStatusBadge({ status }: { status: string }) {
  const info = (PAYMENT_STATUSES as Record<string, { label: string; color: string; icon: string }>)[status];
  if (!info) return null;
  return (
    <span
      className="inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-semibold"
      style={{
        color: info.color,
        background: `color-mix(in srgb, ${info.color} 15%, transparent)`,
        border: `1px solid color-mix(in srgb, ${info.color} 30%, transparent)`,
      }}
    >
      {info.icon} {info.label}
    </span>
  );
}

export function Equivalents({ value, rates }: { value: number; rates: { p2p: number; cop: number } }) {
  const text = equivalents(value, rates);
  return text ? <div className="text-xs text-content-muted">{text}</div> : null;
}
