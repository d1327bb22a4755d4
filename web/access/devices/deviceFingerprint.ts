/** The environment the fingerprint reads; a part the environment lacks is the empty text. */
export interface FingerprintSource {
  userAgent?: string;
  platform?: string;
  screen?: { width: number; height: number; colorDepth: number };
  timeZone?: string;
}

function currentSource(): FingerprintSource {
  let timeZone = '';
  try {
    timeZone = Intl.DateTimeFormat().resolvedOptions().timeZone ?? '';
  } catch {
    timeZone = '';
  }
  return {
    userAgent: globalThis.navigator?.userAgent,
    platform: globalThis.navigator?.platform,
    screen: globalThis.screen,
    timeZone,
  };
}

/** Lower-case hex SHA-256 of user agent | platform | WxHxDepth | time zone. */
export async function deviceFingerprint(source: FingerprintSource = currentSource()): Promise<string> {
  const screen = source.screen
    ? `${source.screen.width}x${source.screen.height}x${source.screen.colorDepth}`
    : '';
  const text = [source.userAgent ?? '', source.platform ?? '', screen, source.timeZone ?? ''].join('|');
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
}
