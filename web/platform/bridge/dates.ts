// Dates move between the display form dd/mm/yyyy and the stored form yyyy-mm-dd.
// A date-only text is a calendar date on the farm: it is read as local midnight, never as UTC
// midnight, so it never shows a day early west of UTC.
//
// One farm day: each farm keeps the time zone it works in (an IANA name on its row), and
// "today" for anything about the farm is the calendar date there, whatever zone this device is
// in; the database reckons it the same way (public.farm_today). The farm context sets the zone
// when the active farm changes; without a farm, this device's zone counts. Days between two
// dates are whole calendar days (daysBetween), never elapsed time rounded. Instants shown to a
// person are written in the farm's zone (formatFarmDateTime).

const pad2 = (n: number) => String(n).padStart(2, '0');
const DATE_ONLY = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const DISPLAY_DAY = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/;
const MONTHS_SHORT = ['ENE', 'FEB', 'MAR', 'ABR', 'MAY', 'JUN', 'JUL', 'AGO', 'SEP', 'OCT', 'NOV', 'DIC'];
const DAY_MS = 86_400_000;

let activeFarmZone: string | null = null;
const zoneFormats = new Map<string, Intl.DateTimeFormat>();

function zoneFormat(zone: string): Intl.DateTimeFormat {
  let format = zoneFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
      hourCycle: 'h23',
    });
    zoneFormats.set(zone, format);
  }
  return format;
}

/** Whether this platform knows the zone by that name. */
function isKnownTimeZone(zone: string): boolean {
  if (!zone) return false;
  try {
    zoneFormat(zone);
    return true;
  } catch {
    return false;
  }
}

/** This device's zone by name (the one a new farm takes); null when the platform gives none. */
export function deviceTimeZone(): string | null {
  try {
    const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
    return zone && isKnownTimeZone(zone) ? zone : null;
  } catch {
    return null;
  }
}

/**
 * Sets the zone of the active farm, in which every farm day is reckoned; null or a zone this
 * platform does not know leaves this device's own zone in force, never UTC.
 */
export function setFarmTimeZone(zone: string | null | undefined): void {
  if (zone && !isKnownTimeZone(zone)) {
    console.error(`Unknown farm time zone "${zone}"; reckoning days in this device's zone.`);
    activeFarmZone = null;
    return;
  }
  activeFarmZone = zone || null;
}

/** The zone farm days are reckoned in: the active farm's, else this device's (null: local). */
export function farmTimeZone(): string | null {
  return activeFarmZone ?? deviceTimeZone();
}

interface WallClock {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
}

/** The calendar and clock of an instant in a zone; null zone: this device's local clock. */
function wallClockIn(moment: Date, zone: string | null): WallClock {
  if (!zone) {
    return {
      year: moment.getFullYear(),
      month: moment.getMonth() + 1,
      day: moment.getDate(),
      hour: moment.getHours(),
      minute: moment.getMinutes(),
      second: moment.getSeconds(),
    };
  }
  const parts: Record<string, number> = {};
  for (const part of zoneFormat(zone).formatToParts(moment)) {
    if (part.type !== 'literal') parts[part.type] = Number(part.value);
  }
  return {
    year: parts.year,
    month: parts.month,
    day: parts.day,
    hour: parts.hour % 24,
    minute: parts.minute,
    second: parts.second,
  };
}

const dayText = (year: number, month: number, day: number) =>
  `${String(year).padStart(4, '0')}-${pad2(month)}-${pad2(day)}`;

/** A moment's calendar date in this device's zone as yyyy-mm-dd (calendar arithmetic). */
export function localDayOf(moment: Date): string {
  return `${moment.getFullYear()}-${pad2(moment.getMonth() + 1)}-${pad2(moment.getDate())}`;
}

/** The calendar date of an instant in a zone, as yyyy-mm-dd. */
function dayInZone(moment: Date, zone: string | null): string {
  const clock = wallClockIn(moment, zone);
  return dayText(clock.year, clock.month, clock.day);
}

/** The farm's calendar date of an instant (a date, ISO text or milliseconds); '' when invalid. */
export function farmDayOf(moment: Date | string | number): string {
  const at = moment instanceof Date ? moment : new Date(moment);
  if (Number.isNaN(at.getTime())) return '';
  return dayInZone(at, farmTimeZone());
}

/** Today on the active farm, as yyyy-mm-dd: the one "today" of every farm fact on the page. */
export function farmToday(now: Date = new Date()): string {
  return dayInZone(now, farmTimeZone());
}

/** The farm's today as local midnight of that date, for screens that reckon with dates. */
export function farmTodayDate(now: Date = new Date()): Date {
  return parseDate(farmToday(now));
}

/** The farm's wall clock now, as a local date-time, for screens that reckon with date-times. */
export function farmClockDate(now: Date = new Date()): Date {
  const clock = wallClockIn(now, farmTimeZone());
  return new Date(clock.year, clock.month - 1, clock.day, clock.hour, clock.minute, clock.second);
}

/** Year, month and day of a yyyy-mm-dd or dd/mm/yyyy text that names a real calendar day. */
function calendarParts(text: string): [number, number, number] | null {
  const iso = DATE_ONLY.exec(text);
  const display = iso ? null : DISPLAY_DAY.exec(text);
  const parts: [number, number, number] | null = iso
    ? [Number(iso[1]), Number(iso[2]), Number(iso[3])]
    : display
      ? [Number(display[3]), Number(display[2]), Number(display[1])]
      : null;
  if (!parts) return null;
  const [y, m, d] = parts;
  const check = new Date(Date.UTC(y, m - 1, d));
  if (check.getUTCFullYear() !== y || check.getUTCMonth() !== m - 1 || check.getUTCDate() !== d) return null;
  return parts;
}

/**
 * The farm's calendar date a text names, as yyyy-mm-dd: a date (yyyy-mm-dd or dd/mm/yyyy) as
 * written, a stored instant (ISO date-time) by the farm's clock; '' when it names neither.
 */
export function farmDayOfText(text: string | null | undefined): string {
  const value = (text ?? '').trim();
  if (!value) return '';
  const parts = calendarParts(value);
  if (parts) return dayText(parts[0], parts[1], parts[2]);
  if (!/^\d{4}-\d{2}-\d{2}T/.test(value)) return '';
  return farmDayOf(value);
}

const DIGIT_0 = 48;
const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

const digitAt = (text: string, at: number): number => {
  const d = text.charCodeAt(at) - DIGIT_0;
  return d >= 0 && d <= 9 ? d : -1;
};

/**
 * The day number of a stored "yyyy-mm-dd" text by integer arithmetic alone (the proleptic
 * Gregorian count from 1970-01-01, as Date.UTC gives it), or null when the text is not exactly that
 * form of a real day. Years before 100 are left to the general reading, which Date.UTC treats
 * apart. The long lists count days for every row: no regular expression, Date or string per date.
 */
function storedDayNumber(text: string): number | null {
  if (text.length !== 10 || text.charCodeAt(4) !== 45 || text.charCodeAt(7) !== 45) return null;
  const y0 = digitAt(text, 0);
  const y1 = digitAt(text, 1);
  const y2 = digitAt(text, 2);
  const y3 = digitAt(text, 3);
  const m0 = digitAt(text, 5);
  const m1 = digitAt(text, 6);
  const d0 = digitAt(text, 8);
  const d1 = digitAt(text, 9);
  if ((y0 | y1 | y2 | y3 | m0 | m1 | d0 | d1) < 0) return null;
  const year = y0 * 1000 + y1 * 100 + y2 * 10 + y3;
  const month = m0 * 10 + m1;
  const day = d0 * 10 + d1;
  if (year < 100 || month < 1 || month > 12 || day < 1) return null;
  const leap = year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
  if (day > (month === 2 && leap ? 29 : MONTH_DAYS[month - 1])) return null;
  // Days from the civil calendar, counting years from March so the leap day comes last.
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yearOfEra = y - era * 400;
  const dayOfYear = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1;
  const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146_097 + dayOfEra - 719_468;
}

function dayNumber(text: string | null | undefined): number {
  // The stored form, the one the lists hold, is counted directly.
  if (text) {
    const stored = storedDayNumber(text);
    if (stored !== null) return stored;
  }
  const value = (text ?? '').trim();
  // A date is its own farm day: read once, as the long lists count days for every row.
  const parts = calendarParts(value) ?? calendarParts(farmDayOfText(value));
  return parts ? Date.UTC(parts[0], parts[1] - 1, parts[2]) / DAY_MS : Number.NaN;
}

/**
 * Whole calendar days from one date to another: the one rule for every day count (days in milk,
 * days open, days in a place, ages, days left). Each is a date (yyyy-mm-dd, dd/mm/yyyy) or an
 * instant, taken as its farm day. Negative when `to` comes first; NaN when either is no date.
 */
export function daysBetween(from: string | null | undefined, to: string | null | undefined): number {
  return dayNumber(to) - dayNumber(from);
}

/** daysBetween for dates held as local date-times: whole calendar days between their days. */
export function daysBetweenDates(from: Date, to: Date): number {
  const day = (d: Date) => Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / DAY_MS;
  return day(to) - day(from);
}

/** The date n calendar days after a date (before it for negative n), as yyyy-mm-dd; '' if none. */
export function addDays(day: string, n: number): string {
  const start = dayNumber(day);
  if (Number.isNaN(start)) return '';
  const at = new Date((start + n) * DAY_MS);
  return dayText(at.getUTCFullYear(), at.getUTCMonth() + 1, at.getUTCDate());
}

/** The instant of a wall-clock time (HH:mm) on a date in the active farm's zone. */
export function farmInstant(day: string, time = '00:00'): Date {
  const parts = calendarParts(day.trim());
  if (!parts) return new Date(Number.NaN);
  const [hours, minutes] = time.split(':').map(Number);
  const [y, m, d] = parts;
  const zone = farmTimeZone();
  if (!zone) return new Date(y, m - 1, d, hours || 0, minutes || 0);
  const wanted = Date.UTC(y, m - 1, d, hours || 0, minutes || 0);
  // The zone's offset at the guess, then again at the answer: a clock change between the two
  // moves it.
  let at = wanted;
  for (let i = 0; i < 2; i += 1) {
    const clock = wallClockIn(new Date(at), zone);
    const shown = Date.UTC(clock.year, clock.month - 1, clock.day, clock.hour, clock.minute, clock.second);
    at += wanted - shown;
  }
  return new Date(at);
}

/** The option that makes an Intl formatter write instants on the farm's clock. */
export function farmZoneOption(): { timeZone?: string } {
  const zone = farmTimeZone();
  return zone ? { timeZone: zone } : {};
}

/** dd/mm/yyyy HH:mm of an instant in the farm's zone; '' when it is missing or invalid. */
export function formatFarmDateTime(moment: Date | string | null | undefined): string {
  if (moment === null || moment === undefined || moment === '') return '';
  const at = moment instanceof Date ? moment : new Date(moment);
  if (Number.isNaN(at.getTime())) return '';
  const clock = wallClockIn(at, farmTimeZone());
  return `${pad2(clock.day)}/${pad2(clock.month)}/${clock.year} ${pad2(clock.hour)}:${pad2(clock.minute)}`;
}

/** Reads dd/mm/yyyy or yyyy-mm-dd as local midnight; other texts as the platform parses them. */
export function parseDate(text: string): Date {
  if (!text) return new Date(0);
  if (text.includes('/')) {
    const [d, m, y] = text.split('/').map(Number);
    return new Date(y, m - 1, d);
  }
  const only = DATE_ONLY.exec(text);
  if (only) return new Date(Number(only[1]), Number(only[2]) - 1, Number(only[3]));
  return new Date(text);
}

/** dd/mm/yyyy of a date-time, or empty text when it is missing or invalid. */
export function formatDate(date: Date | null | undefined): string {
  if (!date || Number.isNaN(date.getTime())) return '';
  return `${pad2(date.getDate())}/${pad2(date.getMonth() + 1)}/${date.getFullYear()}`;
}

/** dd/mm/yyyy to yyyy-mm-dd (padded); empty text is the farm's today. */
export function toIsoDate(text: string): string {
  if (!text) return farmToday();
  if (text.includes('-')) return text;
  const parts = text.split('/');
  if (parts.length !== 3) return text;
  const [d, m, y] = parts;
  return `${y}-${m.padStart(2, '0')}-${d.padStart(2, '0')}`;
}

/** yyyy-mm-dd to dd/mm/yyyy, each part as written; a text that is not three parts stays. */
export function toDisplayDate(text: string): string {
  if (!text) return '';
  if (text.includes('/')) return text;
  const parts = text.split('-');
  if (parts.length !== 3) return text;
  const [y, m, d] = parts;
  return `${d}/${m}/${y}`;
}

/** dd/mm/yyyy to yyyy-mm-dd, each part as written (no padding). */
export function toIsoDateLoose(text: string): string {
  if (!text) return '';
  if (text.includes('-')) return text;
  const parts = text.split('/');
  if (parts.length !== 3) return text;
  const [d, m, y] = parts;
  return `${y}-${m}-${d}`;
}

export const isoToDisplayDate = toDisplayDate;

/** "5 MAR 2024"; a text that is no date comes back unchanged. */
export function formatDateShort(text: string): string {
  const date = parseDate(text);
  if (Number.isNaN(date.getTime())) return text;
  return `${date.getDate()} ${MONTHS_SHORT[date.getMonth()]} ${date.getFullYear()}`;
}

/** A new date-time at 00:00:00.000 of the same local day. */
export function startOfDay(date: Date): Date {
  const start = new Date(date.getTime());
  start.setHours(0, 0, 0, 0);
  return start;
}
