import { expect, it } from 'vitest';
import { deviceFingerprint, type FingerprintSource } from './deviceFingerprint';
import { formatLastSeen, pairingErrorText, pairingShareText, whatsappShareUrl } from './deviceRules';

it.each([
  [0, 'hace segs'],
  [59, 'hace segs'],
  [60, 'hace 1 min'],
  [3599, 'hace 59 min'],
  [3600, 'hace 1 h'],
  [86_399, 'hace 23 h'],
  [90_000, 'hace 1 d'],
])('last seen %i s ago reads "%s"', (seconds, text) => {
  const now = Date.parse('2026-03-01T10:00:00Z');
  // A started second does not count.
  expect(formatLastSeen(new Date(now - seconds * 1000 - 400).toISOString(), now)).toBe(text);
});

const tablet: FingerprintSource = {
  userAgent: 'Mozilla/5.0 (Linux; Android 14)',
  platform: 'Linux armv8l',
  screen: { width: 1280, height: 800, colorDepth: 24 },
  timeZone: 'America/Caracas',
};

it('the fingerprint is stable and changes with the zone or the resolution', async () => {
  const first = await deviceFingerprint(tablet);
  expect(first).toMatch(/^[0-9a-f]{64}$/);
  expect(await deviceFingerprint({ ...tablet })).toBe(first);
  expect(await deviceFingerprint({ ...tablet, timeZone: 'America/Bogota' })).not.toBe(first);
  expect(
    await deviceFingerprint({ ...tablet, screen: { width: 1920, height: 1080, colorDepth: 24 } }),
  ).not.toBe(first);
  // The parts joined by "|", missing ones empty.
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode('||1280x800x24|'));
  const hex = [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
  expect(await deviceFingerprint({ screen: tablet.screen })).toBe(hex);
});

it('the share text greets the profile by name, or without one', () => {
  const url = 'https://app.corralix.test/?pair=ABC';
  expect(pairingShareText(url, 'Pedro')).toBe(
    `Hola Pedro, vincula tu dispositivo a Corralix:\n\n${url}\n\nEste link expira en 10 minutos.`,
  );
  expect(pairingShareText(url, null).split('\n\n')[0]).toBe('Hola, vincula tu dispositivo a Corralix:');
  expect(decodeURIComponent(whatsappShareUrl(url, 'Pedro').split('text=')[1])).toBe(
    pairingShareText(url, 'Pedro'),
  );
});

it.each([
  ['invalid_or_expired', 'El código expiró o ya fue usado. Pídele al dueño un link nuevo.'],
  ['Rate limit exceeded: demasiados intentos', 'Demasiados intentos. Espera un minuto.'],
  ['rate limit', 'rate limit'],
  ['', 'Error desconocido'],
])('a redeem refused with "%s" shows "%s"', (message, text) => {
  expect(pairingErrorText(message)).toBe(text);
});
