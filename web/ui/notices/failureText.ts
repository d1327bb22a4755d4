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
  /invalid input|violates|row-level security|duplicate key|permission denied|does not exist|null value|out of range|value too long|syntax error|could not|schema cache|JWT|non-2xx|authenticated user|session missing|\b(column|relation|constraint)\b|Failed to fetch|NetworkError|fetch failed|\[object Object\]/i;

// The database's and the network's own failures, in the sentence a person can act on. A rule
// matches the error's code (SQLSTATE or the service's own) or, for a text passed on without its
// code, the words the database uses.
const RULES: { codes: string[]; words: RegExp; text: string }[] = [
  {
    codes: ['22P02', '22007', '22008'],
    words: /invalid input syntax|date\/time field value|invalid input value/i,
    text: 'Un dato no tiene el formato esperado. Revisa las fechas (DD/MM/AAAA) y los números, y vuelve a intentarlo.',
  },
  {
    codes: ['23505'],
    words: /duplicate key/i,
    text: 'Ya existe un registro con esos datos. Cambia el código o el nombre y vuelve a intentarlo.',
  },
  {
    codes: ['23503'],
    words: /foreign key/i,
    text: 'Ese registro está enlazado con otros datos. Quita primero lo que depende de él y vuelve a intentarlo.',
  },
  {
    codes: ['23502'],
    words: /null value in column/i,
    text: 'Falta un dato obligatorio. Complétalo y vuelve a intentarlo.',
  },
  {
    codes: ['23514', '22003', '22001'],
    words: /check constraint|out of range|too long for type/i,
    text: 'Un valor está fuera de lo permitido. Revisa las cifras y los textos largos, y vuelve a intentarlo.',
  },
  {
    codes: ['42501', 'PGRST301', 'PGRST302'],
    words: /permission denied|row-level security|JWT/i,
    text: 'No tienes permiso para hacer esto. Vuelve a iniciar sesión o pide acceso al dueño de la finca.',
  },
  {
    codes: ['PGRST116'],
    words: /JSON object requested/i,
    text: 'No se encontró ese registro. Actualiza la pantalla y vuelve a intentarlo.',
  },
  {
    // Thrown by the page's own services, and by the client, when the session has ended.
    codes: [],
    words: /No authenticated user|Auth session missing/i,
    text: 'Tu sesión terminó. Vuelve a iniciar sesión y repite lo que estabas haciendo.',
  },
  {
    codes: [],
    words: /Failed to fetch|NetworkError|fetch failed|Load failed/i,
    text: 'No hay conexión con el servidor. Revisa la conexión a internet y vuelve a intentarlo.',
  },
];

const partsOf = (failure: unknown) => {
  const record =
    failure && typeof failure === 'object' ? (failure as { message?: unknown; code?: unknown }) : null;
  return {
    text: (record ? String(record.message ?? '') : failure == null ? '' : String(failure)).trim(),
    code: record && typeof record.code === 'string' ? record.code : '',
  };
};

/** The database's Spanish refusal carried by a failure, or null when it carries none. */
export function databaseRefusal(failure: unknown): string | null {
  const { text, code } = partsOf(failure);
  if (!REFUSAL_CODES.has(code) || text === '' || SERVICE_TEXT.test(text)) return null;
  return text;
}

/**
 * A failure as a person may read it: the database's refusal in words, the page's own message
 * (a thrown error or a text without a database code), a sentence for what the database or the
 * network met, or the fallback. The database's own text is logged, never returned.
 */
export function failureText(failure: unknown, fallback: string = UNKNOWN_FAILURE): string {
  const refusal = databaseRefusal(failure);
  if (refusal) return refusal;
  const { text, code } = partsOf(failure);
  if (text && code === '' && !SERVICE_TEXT.test(text)) return text;
  if (text || code) console.error('Failure from the database or the network:', failure);
  const rule = RULES.find((r) => r.codes.includes(code) || (text && r.words.test(text)));
  return rule ? rule.text : fallback;
}
