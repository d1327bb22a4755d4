/** value × (first ÷ second), or the value unchanged when either rate is unknown. */
export function calculateP2PValue(value: number, firstRate: number, secondRate: number): number {
  if (!(firstRate > 0) || !(secondRate > 0)) return value;
  return value * (firstRate / secondRate);
}

const formatters = new Map<number, Intl.NumberFormat>();

/** The amount in the Venezuelan form, with exactly `decimals` digits after the decimal mark. */
export function formatCurrency(value: number, decimals = 2): string {
  let format = formatters.get(decimals);
  if (!format) {
    format = new Intl.NumberFormat('es-VE', {
      minimumFractionDigits: decimals,
      maximumFractionDigits: decimals,
    });
    formatters.set(decimals, format);
  }
  return format.format(value);
}

export function formatRate(value: number): string {
  return `Bs. ${formatCurrency(value, 2)}`;
}
