/** What a person reads when nothing more precise is known. */
export const UNKNOWN_FAILURE =
  'No se pudo completar la operación. Vuelve a intentarlo; si sigue fallando, avisa a soporte.';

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
    codes: [],
    words: /Failed to fetch|NetworkError|fetch failed|Load failed/i,
    text: 'No hay conexión con el servidor. Revisa la conexión a internet y vuelve a intentarlo.',
  },
];

// Text written by the database or its service rather than by this application.
const SERVICE_TEXT =
  /invalid input|violates|duplicate key|permission denied|does not exist|null value|syntax error|schema cache|JWT|\b(column|relation|constraint)\b|Failed to fetch|NetworkError|fetch failed|\[object Object\]/i;

/**
 * A failure as a person may read it: a Spanish sentence that says what to do. The application's
 * own messages (its thrown errors and its SQL functions' raised texts, code P0001) are shown as
 * they are; the database's own text is logged for the developer and never shown.
 */
export function failureText(error: unknown, fallback: string = UNKNOWN_FAILURE): string {
  const record = error && typeof error === 'object' ? (error as { message?: unknown; code?: unknown }) : null;
  const text = (record ? String(record.message ?? '') : error == null ? '' : String(error)).trim();
  const code = record && typeof record.code === 'string' ? record.code : '';
  const fromService = (code !== '' && code !== 'P0001') || SERVICE_TEXT.test(text);
  if (text && !fromService) return text;
  if (text || code) console.error('Failure from the database or the network:', error);
  const rule = RULES.find((r) => r.codes.includes(code) || (text && r.words.test(text)));
  return rule ? rule.text : fallback;
}
