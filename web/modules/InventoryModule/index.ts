// The herd inventory: the movement ledger, its stock, and entries, exits and transfers.
export type { InventoryMovementRecord, AnimalOrigin, ExitType } from './services/inventoryTypes';
export { movementSign } from './services/movementSign';
export { animalTypeLabel, sexLabel } from '@/core/animals/ledgerLabels';
export { normalizeOwnerKey, canonicalOwnerName, distinctOwnerNames } from './services/ownerNames';
export { useInventoryOwners, loadInventoryOwnerNames } from './services/inventoryOwners';
export {
  computeInventoryStock,
  resolveStockLote,
  topLoteCards,
  type InventoryStock,
  type OwnerStock,
} from './services/inventoryStock';
export {
  loadInventoryMovements,
  loadMovementQuantities,
  saveInventoryMovement,
  saveLotMove,
  deleteInventoryMovement,
  toInventoryMovementRecord,
} from './services/inventoryService';
export * as inventoryEntryService from './services/inventoryEntryService';
export {
  writeInventoryEntryForAnimals,
  writeAggregatedInventoryEntry,
  type InventoryEntryRequest,
  type InventoryEntryResult,
  type AggregatedEntryRequest,
} from './services/inventoryEntryService';
export {
  formatTempCode,
  estimateBirthDateFromAge,
  parseEntryWeight,
  emptyBulkAnimalRow,
  PROCEDENCIA_OPTIONS,
  type BulkAnimalRow,
} from './services/herdEntry';
export {
  exitAnimals,
  writeAggregatedInventoryExit,
  type AnimalExitResult,
  type AggregatedExitRequest,
} from './services/herdExit';
export {
  transferAnimals,
  type TransferRequest,
  type HaciendaTransferResult,
} from './services/transferService';
export {
  ALL_FILTER,
  movementFilterOptions,
  filterMovements,
  filterSummaryLine,
  entryCompletionToast,
  exitCompletionToast,
  saveErrorMessage,
  lotMoveRecords,
} from './services/movementsTab';
export {
  INVENTORY_REPORT_COLUMNS,
  INVENTORY_ADVANCED_COLUMN_KEYS,
  filterReportRows,
  countReportRows,
  inventoryXlsxRequest,
  inventoryCsvRequest,
} from './services/inventoryReport';
export { TransferAnimalModal } from './components/TransferAnimalModal';
