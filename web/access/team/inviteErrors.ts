/** A refused invitation because the account sent too many; says how long to wait. */
export class RateLimitError extends Error {
  readonly retryAfterSeconds: number;
  constructor(message: string, retryAfterSeconds: number) {
    super(message);
    this.name = 'RateLimitError';
    this.retryAfterSeconds = retryAfterSeconds;
  }
}

export interface InviteErrorReading {
  message: string;
  rateLimited: boolean;
  retryAfterSeconds: number;
}

const DEFAULT_WAIT_SECONDS = 60;

export const waitMessage = (seconds: number) => `Limite alcanzado. Espera ${seconds}s.`;

type ResponseLike = Pick<Response, 'status' | 'headers' | 'clone'>;

const responseOf = (error: unknown): ResponseLike | null => {
  const context = (error as { context?: unknown } | null)?.context as Partial<ResponseLike> | undefined;
  return context && typeof context.status === 'number' && typeof context.clone === 'function'
    ? (context as ResponseLike)
    : null;
};

const positive = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null;

const ownMessage = (error: unknown) => (error instanceof Error ? error.message : 'Error desconocido');

/** Reads a failed call of invite-member: the service's words, and the wait when rate limited. */
export async function readInviteError(error: unknown): Promise<InviteErrorReading> {
  const fallback = { message: ownMessage(error), rateLimited: false, retryAfterSeconds: 0 };
  const response = responseOf(error);
  if (!response) return fallback;
  try {
    type Body = { error?: unknown; retry_after_seconds?: unknown };
    let body: Body | null = null;
    const copy = response.clone();
    try {
      const parsed: unknown = await copy.json();
      body = parsed && typeof parsed === 'object' ? (parsed as Body) : null;
    } catch {
      body = null;
    }
    const text = typeof body?.error === 'string' && body.error !== '' ? body.error : null;
    if (response.status === 429) {
      const header = response.headers.get('Retry-After');
      const wait =
        positive(body?.retry_after_seconds) ??
        positive(header === null || header.trim() === '' ? NaN : Number(header)) ??
        DEFAULT_WAIT_SECONDS;
      return { message: text ?? waitMessage(wait), rateLimited: true, retryAfterSeconds: wait };
    }
    if (text !== null) return { message: text, rateLimited: false, retryAfterSeconds: 0 };
    return fallback;
  } catch {
    return fallback;
  }
}

/** One line for a failed database read: message, [code], details and hint, as far as given. */
export function formatDbError(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  if (error !== null && typeof error === 'object') {
    const e = error as Record<string, unknown>;
    const text = (v: unknown): v is string => typeof v === 'string' && v !== '';
    const parts: string[] = [];
    if (text(e.message)) parts.push(e.message);
    if (text(e.code)) parts.push(`[${e.code}]`);
    if (text(e.details)) parts.push(e.details);
    if (text(e.hint)) parts.push(`hint: ${e.hint}`);
    return parts.length > 0 ? parts.join(' ') : JSON.stringify(error);
  }
  return 'Error desconocido';
}
