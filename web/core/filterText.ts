// Typed text that enters a database filter must match only as literal text: the pattern
// characters are escaped for LIKE, and the value is quoted for the filter grammar, where
// commas, dots, parentheses and quotes would otherwise change the filter itself.

export function escapeLikePattern(text: string): string {
  return text.replace(/[\\%_]/g, (c) => `\\${c}`);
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
