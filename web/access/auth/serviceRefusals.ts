// Refusals of malformed input and of too many requests, worded by the service in English.
const REFUSALS: [RegExp, string][] = [
  [
    /Unable to validate email address|provide your email/,
    'El email no es válido. Revísalo e intenta de nuevo.',
  ],
  [
    /Password cannot be longer than (\d+)/,
    'La contraseña es demasiado larga: usa como máximo $1 caracteres.',
  ],
  [/rate limit|only request this after/i, 'Demasiados intentos. Espera un momento e intenta de nuevo.'],
];

export function describeServiceRefusal(message: string): string | null {
  for (const [pattern, text] of REFUSALS) {
    const match = pattern.exec(message);
    if (match) return text.replace('$1', match[1] ?? '');
  }
  return null;
}
