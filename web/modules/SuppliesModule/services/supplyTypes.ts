// The store's rows as the page reads them: shelves, items with their stock, stock movements.

export interface SupplyShelf {
  id: string;
  user_id?: string;
  hacienda_id?: string | null;
  label: string;
  icon: string;
  color: string;
  description?: string | null;
  created_at?: string;
  updated_at?: string;
}

export interface Supply {
  id: string;
  user_id?: string;
  hacienda_id?: string | null;
  shelf_id?: string | null;
  name: string;
  category: string;
  quantity: number;
  unit: string;
  min_stock: number;
  icon_type: string;
  description?: string | null;
  /** dd/mm/yyyy on the page; absent when the item has none. */
  expiry_date?: string;
  cost_avg?: number | null;
  created_at?: string;
  updated_at?: string;
}

export type SupplyMovementType = 'IN' | 'OUT';

export interface SupplyMovement {
  id: string;
  user_id?: string;
  hacienda_id?: string | null;
  supply_id: string;
  type: string;
  quantity: number;
  date: string;
  reason?: string | null;
  related_animal_uuid?: string | null;
}

export interface SuppliesData {
  shelves: SupplyShelf[];
  supplies: Supply[];
  movements: SupplyMovement[];
}

export interface SupplyCounts {
  shelves: number;
  supplies: number;
  movements: number;
}

export type MigrationState = 'pending' | 'running' | 'completed' | 'error';

export interface SupplyMigrationStatus {
  module: 'supplies';
  status: MigrationState;
  localAvailable: boolean;
  localCounts: SupplyCounts;
  cloudCounts: SupplyCounts;
  completedAt?: string;
  error?: string;
}

/** A shelf as the screen hands it to be saved. */
export interface SupplyShelfInput {
  id?: string;
  label: string;
  icon: string;
  color: string;
  description?: string | null;
}

/** An item as the screen hands it to be saved. */
export type SupplyInput = Partial<Omit<Supply, 'quantity' | 'min_stock'>> & {
  name: string;
  quantity?: number | string | null;
  min_stock?: number | string | null;
};
