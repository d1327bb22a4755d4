// The farm's store: shelves, items and their stock. The treatments screen takes medicines out
// of stock through `suppliesService.getData` and `suppliesService.updateStock`.
export { suppliesService, STOCK_MESSAGES } from './services/suppliesService';
export type {
  Supply,
  SupplyShelf,
  SupplyMovement,
  SuppliesData,
  SupplyMigrationStatus,
} from './services/supplyTypes';
