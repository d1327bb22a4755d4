export type VetChatRole = 'user' | 'assistant' | 'system';

export interface VetChatMessage {
  role: VetChatRole;
  content: string;
}

/** What the page tells the assistant about where the user is; absent fields are left out. */
export interface VetChatContext {
  haciendaId?: string;
  haciendaName?: string;
  activeModule?: string;
  activeModuleLabel?: string;
}

/** Raised on HTTP 429; the message names the wait. */
export class RateLimitError extends Error {
  readonly retryAfterSeconds: number;
  constructor(message: string, retryAfterSeconds: number) {
    super(message);
    this.name = 'RateLimitError';
    this.retryAfterSeconds = retryAfterSeconds;
  }
}
