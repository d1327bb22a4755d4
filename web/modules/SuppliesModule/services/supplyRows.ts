// Rows of the three store tables built from what the screens or the older browser store give.
// The older store was written by hand over years: any field may be missing or of another type,
// so every value is coerced to what its column holds and a number is never NaN.
import { v4 as uuidv4 } from 'uuid';
import { normalizeHexColor } from '@/core/lotes/hexColor';
import { toIsoDate } from '@/platform/bridge';

type Source = Record<string, unknown>;
type Row = Record<string, unknown>;

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const ISO_DAY = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;

const isBlank = (value: unknown) => value === undefined || value === null || value === '';

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === undefined || value === null) return '';
  return typeof value === 'object' ? JSON.stringify(value) : String(value);
}

function textOr(value: unknown, fallback: string): string {
  return isBlank(value) ? fallback : text(value);
}

const textOrNull = (value: unknown) => (isBlank(value) ? null : text(value));

/** The number of the value; 0 when empty or not a finite number. */
export function toStockNumber(value: unknown): number {
  if (isBlank(value) || typeof value === 'boolean') return 0;
  const number = typeof value === 'number' ? value : Number(text(value).trim().replace(',', '.'));
  return Number.isFinite(number) ? number : 0;
}

const idOf = (source: Source) => (isBlank(source.id) ? uuidv4() : text(source.id));

function farmScope(haciendaId: string | null | undefined): Row {
  return haciendaId ? { hacienda_id: haciendaId } : {};
}

/** An expiry as yyyy-mm-dd, or null when empty or no calendar date. */
export function expiryToIso(value: unknown): string | null {
  if (isBlank(value)) return null;
  const match = ISO_DAY.exec(toIsoDate(text(value).trim()));
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day));
  if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) {
    return null;
  }
  return `${match[1]}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

export function buildShelfRow(source: Source, userId: string, haciendaId: string | null): Row {
  return {
    id: idOf(source),
    user_id: userId,
    ...farmScope(haciendaId),
    label: text(source.label),
    icon: textOrNull(source.icon),
    color: normalizeHexColor(source.color),
    description: textOrNull(source.description),
    updated_at: new Date().toISOString(),
  };
}

export function buildSupplyRow(source: Source, userId: string, haciendaId: string | null): Row {
  return {
    id: idOf(source),
    user_id: userId,
    ...farmScope(haciendaId),
    shelf_id: textOrNull(source.shelf_id),
    name: text(source.name),
    category: textOr(source.category, 'Other'),
    quantity: toStockNumber(source.quantity),
    unit: textOr(source.unit, 'Unidad'),
    min_stock: toStockNumber(source.min_stock),
    icon_type: textOr(source.icon_type, 'tool_icon'),
    description: textOrNull(source.description),
    expiry_date: expiryToIso(source.expiry_date),
  };
}

function movementDate(value: unknown): string {
  if (isBlank(value)) return new Date().toISOString();
  if (typeof value === 'number') {
    const date = new Date(value);
    return Number.isNaN(date.getTime()) ? new Date().toISOString() : date.toISOString();
  }
  const raw = text(value);
  return raw.includes('/') ? `${toIsoDate(raw.trim())}T00:00:00.000Z` : raw;
}

function animalUuid(source: Source): string | null {
  for (const candidate of [source.related_animal_uuid, source.related_animal_id]) {
    if (typeof candidate === 'string' && UUID.test(candidate)) return candidate;
  }
  return null;
}

export function buildMovementRow(source: Source, userId: string, haciendaId: string | null): Row {
  return {
    id: idOf(source),
    user_id: userId,
    ...farmScope(haciendaId),
    supply_id: text(source.supply_id),
    type: textOr(source.type, 'IN'),
    quantity: toStockNumber(source.quantity),
    date: movementDate(source.date),
    reason: textOr(source.reason, 'Migración'),
    related_animal_uuid: animalUuid(source),
  };
}
