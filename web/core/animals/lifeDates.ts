import { toDisplayDate } from '@/platform/bridge/dates';

// An animal's events lie within its life and not after its farm's today. The database keeps the
// rule for every writer; a form checks the same before it sends, in the same words, so the
// farmer reads the message at the date field at once.

/** "de la muerte", "del pesaje": an event's phrase after "La fecha". */
function ofPhrase(phrase: string): string {
  return phrase.startsWith('el ') ? `del ${phrase.slice(3)}` : `de ${phrase}`;
}

/**
 * What is wrong with an event's date (yyyy-mm-dd) for an animal born on `birthDate` (or of
 * unknown birth), on a farm whose today is `today`; null when nothing is. `phrase` names the
 * event with its article ("la muerte", "el pesaje").
 */
export function eventDateProblem(
  phrase: string,
  day: string,
  birthDate: string | null | undefined,
  today: string,
): string | null {
  const of = ofPhrase(phrase);
  if (!day) return `La fecha ${of} es obligatoria.`;
  if (day > today) {
    return `La fecha ${of} (${toDisplayDate(day)}) no puede ser posterior a hoy (${toDisplayDate(today)}).`;
  }
  const birth = birthDate?.slice(0, 10);
  if (birth && day < birth) {
    return `La fecha ${of} (${toDisplayDate(day)}) es anterior al nacimiento del animal (${toDisplayDate(birth)}).`;
  }
  return null;
}

/** Whether a refusal is about a date, so a form shows it beside its date field. */
export function isDateRefusal(text: string): boolean {
  return /^(La fecha|Sin fecha de nacimiento)\b/.test(text);
}
