import { CONNECTION_ERROR, isUnreachableError } from './connectionError';
import { describeServiceRefusal } from './serviceRefusals';

export const PASSWORD_TOO_SHORT = 'La contraseña debe tener al menos 8 caracteres.';
export const PASSWORDS_DIFFER = 'Las contraseñas no coinciden.';
export const MIN_PASSWORD_LENGTH = 8;

const SAME_PASSWORD = 'La nueva contraseña debe ser distinta de la anterior.';

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (error && typeof error === 'object' && 'message' in error && typeof error.message === 'string')
    return error.message;
  return 'Error desconocido';
}

function isSamePassword(m: string) {
  return m.includes('same_password') || m.includes('should be different');
}

/** The check both password forms run before they call the service; null when it passes. */
export function checkNewPassword(password: string, confirmation: string): string | null {
  if (Array.from(password).length < MIN_PASSWORD_LENGTH) return PASSWORD_TOO_SHORT;
  if (password !== confirmation) return PASSWORDS_DIFFER;
  return null;
}

/** Texts of the recovery screen. */
export function describeRecoveryError(error: unknown): string {
  const m = messageOf(error);
  if (isSamePassword(m)) return SAME_PASSWORD;
  if (isUnreachableError(error)) return CONNECTION_ERROR;
  if (m.includes('weak') || m.includes('Password should be'))
    return 'La contraseña es muy débil. Intenta una más larga o con símbolos.';
  return describeServiceRefusal(m) ?? m;
}

/** Texts of the settings card; it tests the server's rule before "weak", as its own wording asks. */
export function describePasswordChangeError(error: unknown): string {
  const m = messageOf(error);
  if (isSamePassword(m)) return SAME_PASSWORD;
  if (isUnreachableError(error)) return CONNECTION_ERROR;
  if (m.includes('Password should be')) return 'La contraseña no cumple los requisitos mínimos.';
  if (m.includes('weak')) return 'La contraseña es muy débil. Intenta una más larga y compleja.';
  return describeServiceRefusal(m) ?? m;
}
