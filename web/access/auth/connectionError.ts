import { classifyFailure } from '@/ui/notices/failureText';

export const CONNECTION_ERROR = 'Error de conexión. Intenta de nuevo.';

// The client reports an unreachable or silent service with its own English text
// (a fetch failure, an abort or a time-out); the user gets the Spanish one.
export function isUnreachableError(error: unknown): boolean {
  if (!error || typeof error !== 'object') return false;
  return classifyFailure(error).kind === 'offline';
}
