export const ROLE_COLORS = [
  '#ef4444',
  '#f97316',
  '#22c55e',
  '#3b82f6',
  '#8b5cf6',
  '#ec4899',
  '#6b7280',
  '#14b8a6',
];

/** A new role's colour before one is picked; not among the swatches. */
export const NEW_ROLE_COLOR = '#6366f1';
