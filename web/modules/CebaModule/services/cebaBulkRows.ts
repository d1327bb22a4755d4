// The rows of the bulk entry and the animals they become.
import type {
  CebaAnimal,
  CebaAnimalInput,
  CebaAnimalType,
  CebaOrigin,
  CebaPurchaseInfo,
  CebaSex,
} from './cebaTypes';

export interface BulkRow {
  tag_number: string;
  chip_code: string;
  practical_code: string;
  animal_type: CebaAnimalType;
  sex: CebaSex;
  category: string;
  entry_weight: string;
  entry_age_months: string;
  notes: string;
}

export interface BulkCommon {
  entry_date: string;
  current_lote: string;
  origin: CebaOrigin;
  supplier: string;
  supplier_phone: string;
  origin_farm: string;
  guide_number: string;
  transport_plate: string;
  purchase_price_per_kg_live: string;
}

export const emptyBulkRow = (): BulkRow => ({
  tag_number: '',
  chip_code: '',
  practical_code: '',
  animal_type: 'vacuno',
  sex: 'macho',
  category: 'novillo',
  entry_weight: '',
  entry_age_months: '',
  notes: '',
});

/** Copies of the lot's active animals, or three empty rows. */
export function rowsFromLot(animals: readonly CebaAnimal[], lote: string): BulkRow[] {
  const members = lote ? animals.filter((a) => a.status === 'activo' && a.current_lote === lote) : [];
  if (members.length === 0) return [emptyBulkRow(), emptyBulkRow(), emptyBulkRow()];
  return members.map((a) => ({
    tag_number: a.tag_number ?? '',
    chip_code: a.chip_code ?? '',
    practical_code: a.practical_code ?? '',
    animal_type: a.animal_type,
    sex: a.sex,
    category: a.category || 'novillo',
    entry_weight: a.entry_weight != null ? String(a.entry_weight) : '',
    entry_age_months: a.entry_age_months != null ? String(a.entry_age_months) : '',
    notes: a.notes ?? '',
  }));
}

export const isReadyRow = (row: BulkRow, selected: boolean | undefined) =>
  !!selected &&
  [row.tag_number, row.chip_code, row.practical_code].some((c) => c.trim() !== '') &&
  row.entry_weight !== '';

/** The animals of the ready rows, all with the same entry and purchase data. */
export function bulkAnimalsFromRows(rows: readonly BulkRow[], common: BulkCommon): CebaAnimalInput[] {
  let purchase: CebaPurchaseInfo = {};
  if (common.origin !== 'nacido_finca') {
    for (const key of [
      'supplier',
      'supplier_phone',
      'origin_farm',
      'guide_number',
      'transport_plate',
    ] as const) {
      if (common[key]) purchase[key] = common[key];
    }
    if (common.origin === 'comprado' && common.purchase_price_per_kg_live !== '') {
      purchase = {
        ...purchase,
        purchase_price_per_kg_live: Number.parseFloat(common.purchase_price_per_kg_live),
      };
    }
  }
  return rows.map((row) => {
    const animal: CebaAnimalInput = {
      tag_number: row.tag_number.trim(),
      animal_type: row.animal_type,
      sex: row.sex,
      category: row.category,
      origin: common.origin,
      entry_date: common.entry_date,
      entry_weight: Number.parseFloat(row.entry_weight),
      status: 'activo',
      purchase_info: { ...purchase },
    };
    if (row.chip_code.trim()) animal.chip_code = row.chip_code.trim();
    if (row.practical_code.trim()) animal.practical_code = row.practical_code.trim();
    if (row.entry_age_months !== '') animal.entry_age_months = Number.parseInt(row.entry_age_months, 10);
    if (common.current_lote) animal.current_lote = common.current_lote;
    if (row.notes.trim()) animal.notes = row.notes.trim();
    return animal;
  });
}
