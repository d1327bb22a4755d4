/** The message a failure carries, whether an Error or the database client's error value. */
export function failureMessage(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (failure && typeof failure === 'object' && 'message' in failure) return String(failure.message ?? '');
  return '';
}

/** Whether the page raised the failure itself; the database client's errors carry a code. */
export function isOwnFailure(failure: unknown): boolean {
  return failure instanceof Error && !('code' in failure);
}
