const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

/** The value when it is a full "#rrggbb" colour, else the fallback. */
export function normalizeHexColor(value: unknown, fallback = '#22c55e'): string {
  return typeof value === 'string' && HEX_COLOR.test(value) ? value : fallback;
}
