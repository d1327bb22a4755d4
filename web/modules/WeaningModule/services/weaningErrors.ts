export const WEANING_NOT_DEPLOYED_MESSAGE =
  'El modulo de destete no esta desplegado en Supabase. Ejecuta los SQL de isolated/weaning_module/sql.';

// PGRST205 is the gateway's answer for a table it does not have (D17).
const MISSING_CODES = new Set(['42P01', '42883', 'PGRST202', 'PGRST205']);
const MISSING_TEXTS = [
  /function\b[^\n]*does not exist/,
  /relation\s+"[^"]*"\s+does not exist/,
  /\brelation\s+\S+\s+does not exist/,
];

/** Whether an error (or its message) says the weaning part of the database is not installed. */
export function isWeaningModuleMissing(
  error: { code?: string | null; message?: string | null } | string | null | undefined,
): boolean {
  if (!error) return false;
  if (typeof error !== 'string' && error.code && MISSING_CODES.has(error.code)) return true;
  const text = (typeof error === 'string' ? error : (error.message ?? '')).toLowerCase();
  if (!text) return false;
  return (
    MISSING_TEXTS.some((pattern) => pattern.test(text)) ||
    text.includes('could not find the function') ||
    text.includes('could not find the table')
  );
}

/** Throws the not-installed message for such an error, else the text itself. */
export function throwWeaningError(message: string): never {
  if (isWeaningModuleMissing(message)) throw new Error(WEANING_NOT_DEPLOYED_MESSAGE);
  throw new Error(message);
}

/** Throws for a failed database call: not installed, its message, or the fallback text. */
export function throwWeaningFailure(
  error: { code?: string | null; message?: string | null },
  fallback: string,
): never {
  if (isWeaningModuleMissing(error)) throw new Error(WEANING_NOT_DEPLOYED_MESSAGE);
  throw new Error(String(error.message ?? '') || fallback);
}
