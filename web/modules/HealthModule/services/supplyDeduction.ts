import type { ActiveTreatment } from './activeTreatmentTypes';
import { failureText } from '@/ui/notices/failureText';

export const SUPPLY_SYNC_KEY = 'corralix_health_supply_sync';

export interface SupplyDeductionResult {
  medication: string;
  supplyId: string | null;
  supplyName: string | null;
  deducted: boolean;
  error?: string;
}

export interface StoreItem {
  id: string;
  name: string;
  quantity: number;
}

/** The two operations of the supplies store the deduction uses. */
export interface SupplyStore {
  getData: () => Promise<{ supplies: StoreItem[] }>;
  updateStock: (id: string, quantity: number, direction: 'IN' | 'OUT', reason: string) => Promise<unknown>;
}

function storage(): Storage | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

export function isSupplySyncEnabled(): boolean {
  try {
    return storage()?.getItem(SUPPLY_SYNC_KEY) === 'true';
  } catch {
    return false;
  }
}

export function setSupplySyncEnabled(on: boolean): void {
  try {
    storage()?.setItem(SUPPLY_SYNC_KEY, on ? 'true' : 'false');
  } catch {
    // A storage that refuses writes leaves the setting as it was.
  }
}

/** The store item a medicine takes from: exact name first, then containment either way. */
export function matchStoreItem(medication: string, items: readonly StoreItem[]): StoreItem | null {
  const key = medication.trim().toLowerCase();
  const exact = items.find(
    (item) =>
      String(item.name ?? '')
        .trim()
        .toLowerCase() === key,
  );
  if (exact) return exact;
  if (!key) return null;
  return (
    items.find((item) => {
      const name = String(item.name ?? '').toLowerCase();
      return name !== '' && (name.includes(key) || key.includes(name));
    }) ?? null
  );
}

/** Takes one unit of each medicine's matching store item out, one medicine after another. */
export async function deductTreatmentSupplies(
  treatment: Pick<ActiveTreatment, 'medicamentos' | 'diagnostico' | 'animal_id'>,
  store: SupplyStore,
): Promise<SupplyDeductionResult[]> {
  if (!isSupplySyncEnabled()) return [];
  const meds = treatment.medicamentos ?? [];
  let items: StoreItem[];
  try {
    items = (await store.getData()).supplies;
  } catch {
    return meds.map((med) => ({
      medication: med.medicamento,
      supplyId: null,
      supplyName: null,
      deducted: false,
      error: 'No se pudo cargar la bodega',
    }));
  }
  const results: SupplyDeductionResult[] = [];
  for (const med of meds) {
    const item = matchStoreItem(med.medicamento, items);
    if (!item) {
      results.push({
        medication: med.medicamento,
        supplyId: null,
        supplyName: null,
        deducted: false,
        error: 'Sin coincidencia en Bodega',
      });
      continue;
    }
    const base = { medication: med.medicamento, supplyId: item.id, supplyName: item.name };
    if (!(Number(item.quantity) > 0)) {
      results.push({ ...base, deducted: false, error: 'Stock agotado' });
      continue;
    }
    try {
      await store.updateStock(
        item.id,
        1,
        'OUT',
        `Tratamiento: ${treatment.diagnostico} — Animal #${treatment.animal_id}`,
      );
      results.push({ ...base, deducted: true });
    } catch (error) {
      results.push({ ...base, deducted: false, error: failureText(error, 'Error al descontar') });
    }
  }
  return results;
}
