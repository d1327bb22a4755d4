export const CONNECTION_ERROR = 'Error de conexión. Intenta de nuevo.';

// The client reports an unreachable or silent service with its own English text
// (a fetch failure, an abort or a time-out); the user gets the Spanish one.
export function isUnreachableError(error: unknown): boolean {
  if (!error || typeof error !== 'object') return false;
  const name = 'name' in error ? String(error.name) : '';
  if (name === 'AuthRetryableFetchError' || name === 'AbortError' || name === 'TimeoutError') return true;
  const message = 'message' in error ? String(error.message) : '';
  return /Failed to fetch|NetworkError|Load failed|aborted|timed out/i.test(message);
}
