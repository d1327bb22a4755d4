// The backup's one conversion of a stored value to a finite number, shared by export and import.

/**
 * A finite number from any JSON value: missing gives the default, null 0, booleans 1/0, numeric
 * text (trimmed; decimal, or unsigned 0x/0b/0o integers) its number, empty text 0, a one-element
 * list its element's text, an empty list 0; anything else the default.
 */
export function backupNumber(value: unknown, fallback = 0): number {
  if (value === undefined) return fallback;
  if (value !== null && typeof value === 'object' && !Array.isArray(value)) return fallback;
  // Number() reads exactly the forms above, texts trimmed, lists through their joined text.
  const n = Number(value);
  return Number.isFinite(n) ? n : fallback;
}
