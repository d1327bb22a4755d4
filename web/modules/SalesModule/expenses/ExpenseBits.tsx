import { MissingRate } from '@/platform/rates/MissingRate';
import { PAYMENT_STATUSES } from './expenseCatalogs';
import { equivalents, usd } from './expenseFormat';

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

export function Equivalents({ value, rates }: { value: number | null; rates: { p2p: number; cop: number } }) {
  const text = value === null ? '' : equivalents(value, rates);
  return text ? <div className="text-xs text-content-muted">{text}</div> : null;
}

/**
 * A dollar figure of the expense views, after the sign given; none is an expense kept only in
 * pesos while the peso rate is missing, shown as "—" and the reason.
 */
export function UsdFigure({ value, sign = '' }: { value: number | null; sign?: string }) {
  return value === null ? <MissingRate rate="COP" /> : <>{`${sign}${usd(value)}`}</>;
}
