import { CONNECTION_ERROR, isUnreachableError } from './connectionError';
import { describeServiceRefusal } from './serviceRefusals';

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (error && typeof error === 'object' && 'message' in error) return String(error.message ?? '');
  return error == null ? '' : String(error);
}

/** The Spanish text for a failed sign-in, sign-up or reset request. */
export function describeAuthError(error: unknown): string {
  const message = messageOf(error);
  if (message.includes('Invalid login credentials') || message.includes('invalid_credentials'))
    return 'Email o contraseña incorrectos. Verifica tus datos.';
  if (message.includes('Email not confirmed'))
    return 'Confirma tu email antes de iniciar sesión. Revisa tu bandeja de entrada.';
  if (message.includes('User already registered'))
    return 'Ya existe una cuenta con este email. Inicia sesión en su lugar.';
  if (message.includes('Password should be') || message.includes('al menos 8'))
    return 'La contraseña debe tener al menos 8 caracteres.';
  if (message.includes('same_password') || message.includes('should be different'))
    return 'La nueva contraseña debe ser distinta de la anterior.';
  if (message === '' || isUnreachableError(error)) return CONNECTION_ERROR;
  return describeServiceRefusal(message) ?? message;
}
