import { supabase } from '@/core/supabase';
import { deployment } from '@/platform/deployment';
import { RateLimitError, type VetChatContext, type VetChatMessage } from './vetChatTypes';

export interface VetChatTransport {
  fetch: typeof fetch;
  accessToken: () => Promise<string | null>;
  baseUrl: string;
  apiKey: string;
}

const defaultTransport = (): VetChatTransport => ({
  fetch: (...args) => fetch(...args),
  accessToken: async () => (await supabase.auth.getSession()).data.session?.access_token ?? null,
  baseUrl: deployment.cloudUrl || 'http://127.0.0.1:54321',
  apiKey: deployment.cloudPublicKey,
});

const DEFAULT_WAIT = 60;

function positiveNumber(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null;
}

/** The wait of a 429: the body's number, else a numeric Retry-After header, else 60. */
function retryAfter(body: Record<string, unknown> | null, header: string | null): number {
  const fromBody = positiveNumber(body?.retry_after_seconds);
  if (fromBody !== null) return fromBody;
  // A header in date form is not a number and does not count.
  const fromHeader = header !== null && header.trim() !== '' ? positiveNumber(Number(header)) : null;
  return fromHeader ?? DEFAULT_WAIT;
}

const errorText = (body: Record<string, unknown> | null) =>
  typeof body?.error === 'string' && body.error !== '' ? body.error : null;

/** Asks the assistant the conversation's last question; resolves with the answer text. */
export async function sendVetChatMessage(
  messages: readonly VetChatMessage[],
  clientContext?: VetChatContext,
  transport: VetChatTransport = defaultTransport(),
): Promise<string> {
  const token = await transport.accessToken();
  if (!token) throw new Error('Debes iniciar sesión para usar el asistente.');

  const lastUser = [...messages].reverse().find((m) => m.role === 'user');
  if (!lastUser || !lastUser.content) throw new Error('No se proporcionó un mensaje.');
  const history = messages
    .filter((m) => m.role !== 'system')
    .slice(0, -1)
    .map(({ role, content }) => ({ role, content }));

  const url = `${transport.baseUrl.replace(/\/+$/, '')}/functions/v1/vet-chat`;
  const response = await transport.fetch(url, {
    method: 'POST',
    headers: {
      Authorization: `Bearer ${token}`,
      'Content-Type': 'application/json',
      apikey: transport.apiKey,
    },
    body: JSON.stringify({ message: lastUser.content, history, ...(clientContext ? { clientContext } : {}) }),
  });

  if (!response.ok) {
    let body: Record<string, unknown> | null = null;
    try {
      const parsed: unknown = await response.json();
      body = parsed && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : null;
    } catch {
      body = null;
    }
    if (response.status === 429) {
      const wait = retryAfter(body, response.headers.get('Retry-After'));
      throw new RateLimitError(
        errorText(body) ?? `Limite de uso alcanzado. Intenta en ${wait} segundos.`,
        wait,
      );
    }
    throw new Error(errorText(body) ?? `Error del servidor (${response.status})`);
  }

  const body = (await response.json()) as { reply?: unknown } | null;
  const reply = body?.reply;
  return typeof reply === 'string' && reply !== '' ? reply : 'No se recibió respuesta del asistente.';
}
