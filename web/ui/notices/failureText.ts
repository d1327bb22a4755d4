/** What a person reads when nothing more precise is known. */
export const UNKNOWN_FAILURE =
  'No se pudo completar la operación. Vuelve a intentarlo; si sigue fallando, avisa a soporte.';

// Every failure a person reads passes through here, whichever layer met it, so it lives with the
// other notices: the database's own refusals in Spanish are shown as they come, the page's own
// messages too, and the database's or the network's own text (PostgreSQL's English, a lost
// connection) is logged for the developer and replaced by a sentence that says what to do.

/**
 * The codes under which the database's functions and rules, and the gateway, refuse a request in
 * Spanish words meant for the user.
 */
const REFUSAL_CODES = new Set([
  '22001', // a text too long
  '22003', // a number out of range
  '22007', // a date that is not valid
  '22008', // a date that is not in the calendar
  '22023', // a value the function does not take
  '22P02', // a value that cannot be read as its field's type (a fraction where a whole number goes)
  '23502', // a required value missing
  '23505', // a code already taken
  '23514', // a rule of the stored rows
  '42501', // not the caller's
  '54000', // too many at once, or a value too large to keep
  '57014', // a query stopped by the time-out
  'P0001',
  'P0002',
  'PGRST003', // the caller's share of connections stayed busy
]);

// Text written by the database or its service rather than by this application.
const SERVICE_TEXT =
  /invalid input|violates|row-level security|duplicate key|permission denied|does not exist|null value|out of range|value too long|syntax error|could not|schema cache|JWT|non-2xx|authenticated user|session missing|\b(column|relation|constraint)\b|Failed to fetch|NetworkError|fetch failed|Load failed|Failed to send a request|timed out|\baborted\b|session has ended|\[object Object\]/i;

/** What a person reads when the server cannot be reached. */
export const OFFLINE_TEXT =
  'Sin conexión con el servidor. Revisa la conexión a internet y vuelve a intentarlo.';

/** What a person reads when the sign-in has ended. */
export const SESSION_ENDED_TEXT =
  'Tu sesión terminó. Vuelve a iniciar sesión y repite lo que estabas haciendo.';

/**
 * The failure of a save or a read that found nobody signed in: it reads as the ended session it is,
 * wherever it is shown.
 */
export function sessionEnded(): Error {
  return Object.assign(new Error(SESSION_ENDED_TEXT), { name: 'SessionEndedError' });
}

/**
 * What kind of failure a person met: the server out of reach, the sign-in ended, a refusal in the
 * database's own Spanish words, a message of the page itself, another database or service failure
 * with a sentence of its own, or nothing known.
 */
export type FailureKind = 'offline' | 'session' | 'refusal' | 'page' | 'database' | 'unknown';

// The database's and the network's own failures, in the sentence a person can act on. A rule
// matches the error's code (SQLSTATE or the service's own) or, for a text passed on without its
// code, the words the database uses. The session and the network come first: an ended session's
// token error also names the JWT, which would otherwise read as a missing permission.
const RULES: { kind: FailureKind; codes: string[]; words: RegExp; text: string }[] = [
  {
    // Thrown by the page's own services and by the client when the session has ended, and
    // answered by the gateway for a token it no longer takes.
    kind: 'session',
    codes: ['PGRST301', 'PGRST303'],
    words: /No authenticated user|Auth session missing|JWT expired|session has ended/i,
    text: SESSION_ENDED_TEXT,
  },
  {
    // The client's own words for a request that got no answer: refused, cut or timed out.
    kind: 'offline',
    codes: [],
    words:
      /Failed to fetch|NetworkError|fetch failed|Load failed|Failed to send a request|timed out|\baborted\b|network error/i,
    text: OFFLINE_TEXT,
  },
  {
    kind: 'database',
    codes: ['22P02', '22007', '22008'],
    words: /invalid input syntax|date\/time field value|invalid input value/i,
    text: 'Un dato no tiene el formato esperado. Revisa las fechas (DD/MM/AAAA) y los números, y vuelve a intentarlo.',
  },
  {
    kind: 'database',
    codes: ['23505'],
    words: /duplicate key/i,
    text: 'Ya existe un registro con esos datos. Cambia el código o el nombre y vuelve a intentarlo.',
  },
  {
    kind: 'database',
    codes: ['23503'],
    words: /foreign key/i,
    text: 'Ese registro está enlazado con otros datos. Quita primero lo que depende de él y vuelve a intentarlo.',
  },
  {
    kind: 'database',
    codes: ['23502'],
    words: /null value in column/i,
    text: 'Falta un dato obligatorio. Complétalo y vuelve a intentarlo.',
  },
  {
    kind: 'database',
    codes: ['23514', '22003', '22001'],
    words: /check constraint|out of range|too long for type/i,
    text: 'Un valor está fuera de lo permitido. Revisa las cifras y los textos largos, y vuelve a intentarlo.',
  },
  {
    kind: 'database',
    codes: ['42501', 'PGRST302'],
    words: /permission denied|row-level security|JWT/i,
    text: 'No tienes permiso para hacer esto. Vuelve a iniciar sesión o pide acceso al dueño de la finca.',
  },
  {
    kind: 'database',
    codes: ['PGRST116'],
    words: /JSON object requested/i,
    text: 'No se encontró ese registro. Actualiza la pantalla y vuelve a intentarlo.',
  },
];

// Errors the clients raise, by name, for a request that never got an answer.
const UNREACHED_NAMES = new Set([
  'AuthRetryableFetchError',
  'FunctionsFetchError',
  'AbortError',
  'TimeoutError',
]);

const partsOf = (failure: unknown) => {
  const record =
    failure && typeof failure === 'object'
      ? (failure as { message?: unknown; code?: unknown; name?: unknown })
      : null;
  return {
    text: (record ? String(record.message ?? '') : failure == null ? '' : String(failure)).trim(),
    code: record && typeof record.code === 'string' ? record.code : '',
    name: record && typeof record.name === 'string' ? record.name : '',
  };
};

/** The database's Spanish refusal carried by a failure, or null when it carries none. */
export function databaseRefusal(failure: unknown): string | null {
  const { text, code } = partsOf(failure);
  if (!REFUSAL_CODES.has(code) || text === '' || SERVICE_TEXT.test(text)) return null;
  return text;
}

/**
 * The one reading of a failure, whichever layer met it: its kind, and the sentence a person may
 * read for it (null when nothing more precise than the caller's fallback is known). The
 * database's and the network's own text is logged, never returned.
 */
export function classifyFailure(failure: unknown): { kind: FailureKind; text: string | null } {
  const refusal = databaseRefusal(failure);
  if (refusal) return { kind: 'refusal', text: refusal };
  const { text, code, name } = partsOf(failure);
  if (name === 'SessionEndedError') return { kind: 'session', text: SESSION_ENDED_TEXT };
  if (UNREACHED_NAMES.has(name)) return { kind: 'offline', text: OFFLINE_TEXT };
  if (text && code === '' && !SERVICE_TEXT.test(text)) return { kind: 'page', text };
  if (text || code) console.error('Failure from the database or the network:', failure);
  const rule = RULES.find((r) => r.codes.includes(code) || (text && r.words.test(text)));
  return rule ? { kind: rule.kind, text: rule.text } : { kind: 'unknown', text: null };
}

/**
 * A failure as a person may read it: the database's refusal in words, the page's own message
 * (a thrown error or a text without a database code), a sentence for what the database or the
 * network met, or the fallback.
 */
export function failureText(failure: unknown, fallback: string = UNKNOWN_FAILURE): string {
  return classifyFailure(failure).text ?? fallback;
}
