import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  deductTreatmentSupplies,
  isSupplySyncEnabled,
  matchStoreItem,
  setSupplySyncEnabled,
  SUPPLY_SYNC_KEY,
  type StoreItem,
  type SupplyStore,
} from './supplyDeduction';

const items: StoreItem[] = [
  { id: '1', name: 'Fosfosel', quantity: 4 },
  { id: '2', name: 'Ivermectina 1%', quantity: 3 },
  { id: '3', name: 'Ivermectina 3.15', quantity: 3 },
  { id: '4', name: 'Oxitetraciclina', quantity: 2 },
  { id: '5', name: 'Penicilina', quantity: 0 },
  { id: '6', name: 'Vitamina AD3', quantity: 0.5 },
  { id: '7', name: '', quantity: 9 },
];

it.each([
  ['  fosfosel ', '1'],
  ['Oxitetraciclina LA', '4'],
  ['Ivermectina', '2'],
  ['oxitetra', '4'],
  ['Desconocido', null],
])('%j matches item %s', (name, id) => {
  expect(matchStoreItem(name, items)?.id ?? null).toBe(id);
});

it('the setting is on only for the exact text "true"', () => {
  localStorage.removeItem(SUPPLY_SYNC_KEY);
  expect(isSupplySyncEnabled()).toBe(false);
  localStorage.setItem(SUPPLY_SYNC_KEY, 'TRUE');
  expect(isSupplySyncEnabled()).toBe(false);
  setSupplySyncEnabled(true);
  expect(localStorage.getItem(SUPPLY_SYNC_KEY)).toBe('true');
  setSupplySyncEnabled(false);
  expect(isSupplySyncEnabled()).toBe(false);
});

describe('deducting a marked dose', () => {
  const med = (medicamento: string) => ({
    medicamento,
    ml_por_kg: 1,
    kg_referencia: 10,
    frecuencia: 'Una vez',
  });
  const treatment = (...names: string[]) => ({
    medicamentos: names.map(med),
    diagnostico: 'Mastitis',
    animal_id: 'RP-7',
  });
  let store: SupplyStore & { updateStock: ReturnType<typeof vi.fn>; getData: ReturnType<typeof vi.fn> };

  beforeEach(() => {
    setSupplySyncEnabled(true);
    store = {
      getData: vi.fn(async () => ({ supplies: items })),
      updateStock: vi.fn(async (id: string) => {
        const item = items.find((i) => i.id === id)!;
        if (item.quantity < 1) throw new Error('Stock insuficiente');
      }),
    };
  });

  it('with the setting off reads nothing', async () => {
    setSupplySyncEnabled(false);
    expect(await deductTreatmentSupplies(treatment('Fosfosel'), store)).toEqual([]);
    expect(store.getData).not.toHaveBeenCalled();
  });

  it('takes one unit per matched medicine and reports the rest in order', async () => {
    const results = await deductTreatmentSupplies(
      treatment('Fosfosel', 'Desconocido', 'Penicilina', 'Vitamina AD3'),
      store,
    );
    expect(results).toEqual([
      { medication: 'Fosfosel', supplyId: '1', supplyName: 'Fosfosel', deducted: true },
      {
        medication: 'Desconocido',
        supplyId: null,
        supplyName: null,
        deducted: false,
        error: 'Sin coincidencia en Bodega',
      },
      {
        medication: 'Penicilina',
        supplyId: '5',
        supplyName: 'Penicilina',
        deducted: false,
        error: 'Stock agotado',
      },
      {
        medication: 'Vitamina AD3',
        supplyId: '6',
        supplyName: 'Vitamina AD3',
        deducted: false,
        error: 'Stock insuficiente',
      },
    ]);
    expect(store.updateStock.mock.calls).toEqual([
      ['1', 1, 'OUT', 'Tratamiento: Mastitis — Animal #RP-7'],
      ['6', 1, 'OUT', 'Tratamiento: Mastitis — Animal #RP-7'],
    ]);
  });

  it('an unreadable store deducts nothing; a failure without a message reads "Error al descontar"', async () => {
    store.getData.mockRejectedValueOnce(new Error('offline'));
    expect(await deductTreatmentSupplies(treatment('Fosfosel', 'Raket'), store)).toEqual([
      {
        medication: 'Fosfosel',
        supplyId: null,
        supplyName: null,
        deducted: false,
        error: 'No se pudo cargar la bodega',
      },
      {
        medication: 'Raket',
        supplyId: null,
        supplyName: null,
        deducted: false,
        error: 'No se pudo cargar la bodega',
      },
    ]);
    store.updateStock.mockRejectedValueOnce({});
    const [result] = await deductTreatmentSupplies(treatment('Fosfosel'), store);
    expect(result.error).toBe('Error al descontar');
    expect(store.updateStock).toHaveBeenCalledTimes(1);
  });
});
