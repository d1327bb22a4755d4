/** A failure's text for a notice: its message when it carries one (an Error or a service's error record), else the value as text. */
export function failureText(error: unknown): string {
  if (error && typeof error === 'object' && 'message' in error)
    return String((error as { message: unknown }).message);
  return String(error);
}
