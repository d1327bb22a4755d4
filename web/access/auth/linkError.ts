/**
 * What the sign-in screen says when the address carries the failure of a confirmation or
 * recovery link (the account service sends the user back with `error_code` in the fragment).
 * Null when the fragment holds no such failure.
 */
export function linkErrorText(hash: string): string | null {
  const params = new URLSearchParams(hash.replace(/^#+/, '').replace(/^\/+/, ''));
  const code = params.get('error_code') ?? params.get('error');
  if (!code) return null;
  if (code === 'otp_expired') {
    return 'El enlace del correo ya se usó o caducó. Inicia sesión, o pide un enlace nuevo con "¿Olvidaste tu contraseña?".';
  }
  return 'No se pudo usar el enlace del correo. Inicia sesión, o pide un enlace nuevo con "¿Olvidaste tu contraseña?".';
}

/** Takes the failed link's leftovers out of the address, so a reload does not show them again. */
export function clearLinkError(win: Window = window): void {
  if (!linkErrorText(win.location.hash)) return;
  const { pathname, search } = win.location;
  win.history.replaceState(win.history.state, '', pathname + search || '/');
}
