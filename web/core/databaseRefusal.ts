// The database refuses a value the screens refuse with the screens' own Spanish words. Those
// words are shown as they come; anything else the database or the network says (a lost
// connection, a raw PostgreSQL text in English) is not, and the screen says what it always said.

/** The codes under which the database's own functions and rules refuse a request in words. */
const REFUSAL_CODES = new Set([
  '22001', // a text too long
  '22003', // a number out of range
  '22007', // a date that is not valid
  '22023', // a value the function does not take
  '23505', // a code already taken
  '23514', // a rule of the stored rows
  '42501', // not the caller's
  '54000', // too many at once
  'P0001',
  'P0002',
]);

/** Words of PostgreSQL itself, which no farmer should read. */
const RAW_POSTGRES =
  /violates|row-level security|null value in column|invalid input|duplicate key|out of range for|does not exist|permission denied|value too long|syntax error|could not|relation "|column "/i;

/** The database's Spanish refusal carried by a failure, or null when it carries none. */
export function databaseRefusal(failure: unknown): string | null {
  if (!failure || typeof failure !== 'object') return null;
  const { code, message } = failure as { code?: unknown; message?: unknown };
  if (typeof code !== 'string' || !REFUSAL_CODES.has(code)) return null;
  if (typeof message !== 'string' || message.trim() === '' || RAW_POSTGRES.test(message)) return null;
  return message;
}

/**
 * The text of a failed write: the database's refusal, the page's own message (an Error without
 * a database code), or the fallback.
 */
export function failureText(failure: unknown, fallback: string): string {
  const refusal = databaseRefusal(failure);
  if (refusal) return refusal;
  if (failure instanceof Error && !('code' in failure) && failure.message) return failure.message;
  return fallback;
}
