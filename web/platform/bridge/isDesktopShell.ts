// The desktop shell injects its IPC interface under one of these two names.
const SHELL_GLOBALS = ['__CORRALIX_IPC__', '__CORRALIX_INTERNALS__'] as const;

/** True when the page runs inside the desktop shell rather than a browser. */
export function isDesktopShell(): boolean {
  if (typeof window === 'undefined') return false;
  const w = window as unknown as Record<string, unknown>;
  return SHELL_GLOBALS.some((name) => w[name] != null);
}
