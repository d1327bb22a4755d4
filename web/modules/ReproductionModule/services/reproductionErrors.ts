// How the reproduction data layer tells "the reproduction tables or functions are not installed"
// apart from a real failure, and the texts it raises.

export const REPRODUCTION_NOT_DEPLOYED_MESSAGE =
  'El modulo de reproduccion no esta desplegado en Supabase. Ejecuta los SQL de isolated/reproduction_module/sql.';

const NOT_DEPLOYED_CODES = new Set(['42P01', '42883', 'PGRST202', 'PGRST205']);

const NOT_DEPLOYED_PATTERNS = [
  /function[\s\S]*does not exist/,
  /relation\s+["'`][^"'`]*["'`][\s\S]*does not exist/,
  /relation\s+\S+\s+does not exist/,
  /could not find the function/,
  /could not find the table/,
];

export interface ReproductionDbError {
  code?: string | null;
  message?: string | null;
}

/** True when an error (or its message text) says the reproduction objects are missing. */
export function isReproductionNotDeployed(error: ReproductionDbError | string | null | undefined): boolean {
  if (!error) return false;
  const { code, message } = typeof error === 'string' ? { code: null, message: error } : error;
  if (code && NOT_DEPLOYED_CODES.has(code)) return true;
  const text = (message ?? '').toLowerCase();
  return NOT_DEPLOYED_PATTERNS.some((pattern) => pattern.test(text));
}

/** True when the error says this function, with the arguments sent, is not known to the database. */
export function isMissingSignature(
  error: ReproductionDbError | null | undefined,
  functionName: string,
): boolean {
  if (!error) return false;
  if (error.code === 'PGRST202') return true;
  const text = (error.message ?? '').toLowerCase();
  const name = functionName.toLowerCase();
  return (
    (text.includes(name) && text.includes('does not exist')) ||
    (text.includes('could not find') && text.includes(name))
  );
}

/** The error a failed call raises: the not-deployed text, the database's message, or the fallback. */
export function reproductionFailure(error: ReproductionDbError, fallback: string): Error {
  if (isReproductionNotDeployed(error)) return new Error(REPRODUCTION_NOT_DEPLOYED_MESSAGE);
  return new Error(error.message?.trim() ? error.message : fallback);
}

export function errorText(error: ReproductionDbError, fallback: string): string {
  return error.message?.trim() ? error.message : fallback;
}
