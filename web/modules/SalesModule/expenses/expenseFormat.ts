// Figures of the expense views: dollars with at most 2 decimals, other currencies without any.
export const usd = (value: number, decimals = 2) =>
  `$${(Number.isFinite(value) ? value : 0).toLocaleString(undefined, { maximumFractionDigits: decimals })}`;

export const whole = (value: number) =>
  (Number.isFinite(value) ? value : 0).toLocaleString(undefined, { maximumFractionDigits: 0 });

/** "05 mar." style: the day in two digits and the month, read as that calendar day. */
export function shortDate(iso: string | null | undefined): string {
  if (!iso) return '';
  const [y, m, d] = iso.split('-').map(Number);
  if (!y || !m || !d) return iso;
  return new Date(y, m - 1, d).toLocaleDateString('es-CO', { day: '2-digit', month: 'short' });
}

/** "Bs … · COP …" under a dollar figure, with the rates that are known. */
export function equivalents(value: number, rates: { p2p: number; cop: number }): string {
  const parts: string[] = [];
  if (rates.p2p > 0) parts.push(`Bs ${whole(value * rates.p2p)}`);
  if (rates.cop > 0) parts.push(`COP ${whole(value * rates.cop)}`);
  return parts.join(' · ');
}
