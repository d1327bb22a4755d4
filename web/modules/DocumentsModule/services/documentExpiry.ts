// Days until a document expires, its status and the kind of its file. Expiry dates are calendar
// days on the farm: they are read as local midnight and counted against the farm's today, so a
// document due today gives 0 at any hour and in any time zone.
import { daysBetweenDates, farmTodayDate, parseDate } from '@/platform/bridge';
import type { DocumentRecord, ExpiryStatus, FileKind } from './documentTypes';

export const IMAGE_EXTENSIONS = [
  'jpg',
  'jpeg',
  'png',
  'gif',
  'webp',
  'svg',
  'bmp',
  'tiff',
  'tif',
  'ico',
  'heic',
  'heif',
  'avif',
] as const;

/** Whole local calendar days from `from`'s day to `to`'s day (daylight-saving safe). */
export function calendarDaysBetween(from: Date, to: Date): number {
  return daysBetweenDates(from, to);
}

/** An expiry text (yyyy-mm-dd or d/m/yyyy) as local midnight; empty text is 1 January 1970. */
export function parseDocumentDate(text: string): Date {
  return parseDate(text.trim());
}

export function getDaysUntilExpiry(
  doc: Pick<DocumentRecord, 'type' | 'expiry_date'>,
  now = new Date(),
): number | null {
  if (doc.type !== 'expirable' || !doc.expiry_date) return null;
  const expiry = parseDocumentDate(doc.expiry_date);
  if (Number.isNaN(expiry.getTime())) return null;
  return calendarDaysBetween(farmTodayDate(now), expiry);
}

export function expiryStatusOfDays(days: number | null): ExpiryStatus | null {
  if (days === null) return null;
  if (days < 0) return 'expired';
  if (days <= 7) return 'danger';
  if (days <= 30) return 'warning';
  return 'ok';
}

export function getExpiryStatus(
  doc: Pick<DocumentRecord, 'type' | 'expiry_date'>,
  now = new Date(),
): ExpiryStatus | null {
  return expiryStatusOfDays(getDaysUntilExpiry(doc, now));
}

/** The text after the last "." of a name, the whole name when it has none. */
export function fileExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot === -1 ? name : name.slice(dot + 1);
}

export function getFileKind(name: string): FileKind {
  const ext = fileExtension(name).toLowerCase();
  if (ext === 'pdf') return 'pdf';
  return (IMAGE_EXTENSIONS as readonly string[]).includes(ext) ? 'image' : 'other';
}

export function findShelf<S extends { id?: string }>(
  shelves: S[],
  shelfId: string | null | undefined,
): S | undefined {
  return shelves.find((shelf) => shelf.id === shelfId);
}
