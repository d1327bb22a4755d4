import { failureText } from '@/ui/notices/failureText';
import { parseDate } from '@/platform/bridge/dates';
import type { InventoryMovementRecord } from './inventoryTypes';

/** The filter value that passes everything. */
export const ALL_FILTER = 'Todos';

export interface MovementFilters {
  action: string;
  lote: string;
  owner: string;
}

function distinct(values: readonly string[]): string[] {
  return [...new Set(values)];
}

/** The choices of the three filters: every value met, empty ones included, in order of appearance. */
export function movementFilterOptions(movements: readonly InventoryMovementRecord[]) {
  return {
    actions: distinct(movements.map((m) => m.action)),
    lotes: distinct(movements.map((m) => m.lote)),
    owners: distinct(movements.map((m) => m.owner)),
  };
}

export function hasActiveFilter(filters: MovementFilters): boolean {
  return filters.action !== ALL_FILTER || filters.lote !== ALL_FILTER || filters.owner !== ALL_FILTER;
}

/** Movements whose action, lot and owner equal the chosen values, newest local date first. */
export function filterMovements(
  movements: readonly InventoryMovementRecord[],
  filters: MovementFilters,
): InventoryMovementRecord[] {
  return movements
    .filter(
      (m) =>
        (filters.action === ALL_FILTER || m.action === filters.action) &&
        (filters.lote === ALL_FILTER || m.lote === filters.lote) &&
        (filters.owner === ALL_FILTER || m.owner === filters.owner),
    )
    .map((m, i) => ({ m, i, t: parseDate(m.date).getTime() }))
    .sort((a, b) => (b.t || 0) - (a.t || 0) || a.i - b.i)
    .map(({ m }) => m);
}

/** Weights of entries and exits alike, a missing one counting 0. */
export function totalWeight(movements: readonly InventoryMovementRecord[]): number {
  return movements.reduce((sum, m) => sum + (Number(m.weight) || 0), 0);
}

const KG = new Intl.NumberFormat('es-VE', { maximumFractionDigits: 3 });

export function formatKg(value: number): string {
  return KG.format(value);
}

/** "Mostrando 3 de 10 registros", with the weight total when there is one. */
export function filterSummaryLine(filtered: readonly InventoryMovementRecord[], loaded: number): string {
  const weight = totalWeight(filtered);
  const base = `Mostrando ${filtered.length} de ${loaded} registros`;
  return weight > 0 ? `${base} | Peso Total: ${formatKg(weight)} kg` : base;
}

export interface ToastText {
  type: 'success' | 'error';
  message: string;
}

const animals = (n: number) => `${n} ${n === 1 ? 'animal' : 'animales'}`;

/** What the screen says after the herd entry dialog completed. */
export function entryCompletionToast(createdIds: readonly string[], countedQuantity?: number): ToastText {
  if (countedQuantity && countedQuantity > 0)
    return {
      type: 'success',
      message: `${animals(countedQuantity)} ${countedQuantity === 1 ? 'registrado' : 'registrados'} (entrada agregada)`,
    };
  if (createdIds.length === 0) return { type: 'error', message: 'No se crearon animales' };
  const n = createdIds.length;
  return { type: 'success', message: `${animals(n)} ${n === 1 ? 'registrado' : 'registrados'}` };
}

/** What the screen says after the exit dialog completed. */
export function exitCompletionToast(count: number, exitType: string): ToastText {
  if (count === 0) return { type: 'error', message: 'No se dio de baja ningún animal' };
  const one = count === 1;
  const verb =
    exitType === 'vendido' ? (one ? 'vendido' : 'vendidos') : one ? 'dado de baja' : 'dados de baja';
  return { type: 'success', message: `${animals(count)} ${verb}` };
}

/**
 * The text of a failed save: the page's own messages and the database's refusals in words (a
 * quantity of 0, a count that would go below zero) as they are, anything else from the database
 * or the network as advice. Database errors carry a code; the page's own never do.
 */
export function saveErrorMessage(error: unknown): string {
  return `Error al guardar: ${failureText(error, 'Verifica tu conexión y que estés autenticado')}`;
}

/** The two halves of a move between lots made from the edited movement. */
export function lotMoveRecords(
  base: Omit<InventoryMovementRecord, 'id' | 'lote' | 'action'>,
  editedId: string,
  fromLote: string,
  toLote: string,
): [InventoryMovementRecord, InventoryMovementRecord] {
  return [
    {
      ...base,
      id: editedId,
      lote: fromLote.trim() ? fromLote : 'General',
      action: 'Traslado (Salida)',
      observation: `Traslado hacia ${toLote}. ${base.observation}`,
    },
    {
      ...base,
      id: '',
      lote: toLote.trim() ? toLote : 'General',
      action: 'Traslado (Entrada)',
      observation: `Traslado desde ${fromLote}. ${base.observation}`,
    },
  ];
}
