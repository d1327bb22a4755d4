// Typed text that enters a database filter must match only as literal text: the pattern
// characters are escaped for LIKE, and the value is quoted for the filter grammar, where
// commas, dots, parentheses and quotes would otherwise change the filter itself.
//
// The filter grammar reads "*" in a pattern as "%", and offers no escape for it. A typed "*"
// is therefore sent as "_" (any one character), and callers keep only the rows that hold the
// text literally (see `containsLiterally` and `equalsLiterally`).

export function escapeLikePattern(text: string): string {
  return text.replace(/[\\%_]/g, (c) => `\\${c}`).replace(/\*/g, '_');
}

export function quoteFilterValue(value: string): string {
  return `"${value.replace(/["\\]/g, (c) => `\\${c}`)}"`;
}

/** `column` contains `needle`, ignoring case, as one condition of an `or` list. */
export function containsCondition(column: string, needle: string): string {
  return `${column}.ilike.${quoteFilterValue(`%${escapeLikePattern(needle)}%`)}`;
}

/** `column` equals `text`, ignoring case, as one condition of an `or` list. */
export function equalsIgnoringCaseCondition(column: string, text: string): string {
  return `${column}.ilike.${quoteFilterValue(escapeLikePattern(text))}`;
}

/** Whether a pattern built from `text` may match more than the text itself. */
export function patternIsWider(text: string): boolean {
  return text.includes('*');
}

export function containsLiterally(value: unknown, needle: string): boolean {
  return typeof value === 'string' && value.toLowerCase().includes(needle.toLowerCase());
}

export function equalsLiterally(value: unknown, text: string): boolean {
  return typeof value === 'string' && value.toLowerCase() === text.toLowerCase();
}
