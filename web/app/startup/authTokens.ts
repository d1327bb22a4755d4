/** Sign-in tokens taken out of the address at start-up, for `AuthProvider` to use once. */
export interface PendingAuthTokens {
  access_token: string;
  refresh_token: string;
  type: string | null;
  expires_in?: number;
  token_type?: string;
}

declare global {
  interface Window {
    __pendingAuthTokens?: PendingAuthTokens;
  }
}

const LINK_TYPES = /type=(recovery|invite|magiclink|signup)/;

function decode(text: string): string | null {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}

/** Reads a sign-in link's fragment; null when it is not one or lacks either token. */
export function parseAuthFragment(hash: string): PendingAuthTokens | null {
  if (hash.length <= 1) return null;
  const rest = hash.replace(/^#+/, '').replace(/^\/+/, '');
  if (!rest.includes('access_token=') && !LINK_TYPES.test(rest)) return null;

  const pairs = new Map<string, string>();
  for (const piece of rest.split('&')) {
    const eq = piece.indexOf('=');
    if (eq < 0) continue;
    // A malformed escape skips that pair instead of stopping the page.
    const key = decode(piece.slice(0, eq).replace(/^\/+/, ''));
    const value = decode(piece.slice(eq + 1));
    if (!key || value === null) continue;
    pairs.set(key, value);
  }

  const access = pairs.get('access_token');
  const refresh = pairs.get('refresh_token');
  if (!access || !refresh) return null;
  const tokens: PendingAuthTokens = {
    access_token: access,
    refresh_token: refresh,
    type: pairs.get('type') ?? null,
  };
  const expires = pairs.get('expires_in');
  if (expires) tokens.expires_in = Number(expires);
  const tokenType = pairs.get('token_type');
  if (tokenType !== undefined) tokens.token_type = tokenType;
  return tokens;
}

/** Moves a sign-in link's tokens out of the address, so neither the router nor the address bar keeps them. */
export function captureAuthTokens(win: Window = window): void {
  const tokens = parseAuthFragment(win.location.hash);
  if (!tokens) return;
  win.__pendingAuthTokens = tokens;
  const { pathname, search } = win.location;
  win.history.replaceState(win.history.state, '', pathname + search || '/');
}
