import { supabase } from '@/core/supabase';
import { getServiceContext, logTelemetry, profileStamp, requireHaciendaId } from '@/core/serviceContext';
import { localToday } from '@/platform/bridge/dates';
import { animalTypeLabel, sexLabel } from '@/core/animals/ledgerLabels';

export interface InventoryEntryRequest {
  userId: string;
  haciendaId: string;
  animals: { id: string; animal_type: string; sex: string }[];
  owner?: string;
  lote?: string;
  observation?: string;
  eventPayload?: Record<string, unknown>;
  eventNotePrefix?: string;
}

export interface InventoryEntryResult {
  movementsOk: boolean;
  eventsOk: boolean;
}

export interface AggregatedEntryRequest {
  date: string;
  owner: string;
  animalType: string;
  sex: string;
  quantity: number;
  lote: string;
  weight?: number | null;
  supplier?: string;
  notes?: string;
}

const OP = 'inventoryEntryService.writeInventoryEntryForAnimals';

const plural = (n: number) => `${n} animal${n === 1 ? '' : 'es'}`;
const blankToNull = (value: string | undefined) => value?.trim() || null;

/**
 * Records the entry of animals that already have their own records: one "inventory_in" event
 * each and "Entrada" movements grouped by kind and sex. Failures come back as flags.
 */
export async function writeInventoryEntryForAnimals(
  request: InventoryEntryRequest,
): Promise<InventoryEntryResult> {
  const result: InventoryEntryResult = { movementsOk: true, eventsOk: true };
  const { animals } = request;
  if (animals.length === 0) return result;

  const date = localToday();
  const owner = request.owner?.trim() || 'Propias';
  const lote = request.lote?.trim() || 'General';
  const prefix = request.eventNotePrefix || 'Entrada';
  const telemetry = { op: OP, haciendaId: request.haciendaId, extra: { animals: animals.length } };

  const events = animals.map((animal) => ({
    user_id: request.userId,
    hacienda_id: request.haciendaId,
    animal_id: animal.id,
    event_type: 'inventory_in',
    occurred_at: date,
    source_module: 'inventory',
    payload: { lote, owner, bulk_entry: true, ...request.eventPayload },
    notes: `${prefix} — ${animal.id}`,
  }));
  const { error: eventsError } = await supabase.from('animal_events').insert(events);
  if (eventsError) {
    logTelemetry({ ...telemetry, table: 'animal_events' }, eventsError);
    result.eventsOk = false;
  }

  const groups = new Map<string, { type: string; sex: string; count: number }>();
  for (const animal of animals) {
    const sex = animal.sex === 'desconocido' ? 'mixto' : animal.sex;
    const type = animalTypeLabel(animal.animal_type, sex);
    const label = sexLabel(sex);
    const key = `${type}|${label}`;
    const group = groups.get(key) ?? { type, sex: label, count: 0 };
    group.count += 1;
    groups.set(key, group);
  }
  const observation = request.observation?.trim() || `Entrada — ${plural(animals.length)}`;
  const movements = [...groups.values()].map((group) => ({
    user_id: request.userId,
    hacienda_id: request.haciendaId,
    date,
    action: 'Entrada',
    quantity: group.count,
    lote,
    owner,
    animal_type: group.type,
    sex: group.sex,
    observation,
    ...profileStamp(),
  }));
  const { error: movementsError } = await supabase.from('inventory_movements').insert(movements);
  if (movementsError) {
    logTelemetry({ ...telemetry, table: 'inventory_movements' }, movementsError);
    result.movementsOk = false;
  }
  return result;
}

/**
 * Records a counted lot that has no individual records as one "Entrada" movement. The database
 * writes it and makes its lot a lot of the farm when it is not one yet, so the counted exit
 * offers that lot.
 */
export async function writeAggregatedInventoryEntry(request: AggregatedEntryRequest): Promise<void> {
  if (!request.owner?.trim()) throw new Error('El propietario es obligatorio para una entrada agregada.');
  if (!request.lote?.trim()) throw new Error('El lote es obligatorio para una entrada agregada.');
  if (!Number.isFinite(request.quantity) || request.quantity <= 0)
    throw new Error('La cantidad debe ser mayor que cero.');
  const { haciendaId } = await getServiceContext();
  const farm = requireHaciendaId(haciendaId);

  const { error } = await supabase.rpc('write_aggregated_inventory_entry', {
    p_hacienda_id: farm,
    p_date: request.date,
    p_owner: request.owner.trim(),
    p_animal_type: request.animalType,
    p_sex: request.sex,
    p_quantity: request.quantity,
    p_lote: request.lote.trim(),
    p_weight: request.weight != null && request.weight > 0 ? request.weight : null,
    p_supplier: blankToNull(request.supplier),
    p_notes: blankToNull(request.notes),
  });
  if (error) throw error;
}
