// How the milk reads tell "the milk tables or functions are not installed" from a real failure.

export const MILK_NOT_DEPLOYED_MESSAGE =
  'El módulo de pesaje de leche no está desplegado. Ejecuta los SQL en isolated/milk_weighing_module/sql/';

export interface MilkDbError {
  code?: string | null;
  message?: string | null;
}

const NOT_DEPLOYED_CODES = new Set(['PGRST202', 'PGRST205']);

/** True when a read error says the milk objects are missing (or names one of them). */
export function isMilkModuleNotDeployed(error: MilkDbError | null | undefined): boolean {
  if (!error) return false;
  if (error.code && NOT_DEPLOYED_CODES.has(error.code)) return true;
  const text = (error.message ?? '').toLowerCase();
  return text.includes('does not exist') || text.includes('could not find') || text.includes('milk_');
}

/** The error a failed read raises. */
export function milkReadFailure(error: MilkDbError): Error {
  if (isMilkModuleNotDeployed(error)) return new Error(MILK_NOT_DEPLOYED_MESSAGE);
  return new Error(error.message ?? '');
}

/** The error a failed write raises: the database's message, unchanged. */
export function milkWriteFailure(error: MilkDbError): Error {
  return new Error(error.message ?? '');
}
