// Amounts on the personnel screen: "$" and the number grouped in the view's own locale.
export const money = (value: number) => `$${(Number.isFinite(value) ? value : 0).toLocaleString()}`;

export const INPUT_CLASS =
  'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content outline-none focus:border-accent';

export const BUTTON_PRIMARY =
  'rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:cursor-not-allowed disabled:opacity-50';

export const BUTTON_SECONDARY = 'rounded-lg border border-edge px-4 py-2 text-sm text-content';
