// The look of the health screen's fields and buttons, shared by its forms.
/** A field that takes the width its place gives it. */
export const FIELD_CLASS =
  'rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content focus:border-accent focus:outline-none';
export const INPUT_CLASS = `w-full ${FIELD_CLASS}`;
export const LABEL_CLASS = 'mb-1 block text-xs font-medium text-content-dim';
export const PRIMARY_BUTTON =
  'rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white hover:bg-accent-hover disabled:opacity-50';
export const SECONDARY_BUTTON =
  'rounded-lg border border-edge px-4 py-2 text-sm text-content hover:bg-surface-hover disabled:opacity-50';
export const CARD_CLASS = 'rounded-xl border border-edge bg-surface-card';
