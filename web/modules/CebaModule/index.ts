// What other screens read of the fattening data (the animal record, the dashboard, reports).
export {
  findCebaAnimalByUuid,
  loadCebaWeighings,
  loadCebaLotTransfers,
  loadCebaAnimals,
  loadCebaLotes,
} from './services/cebaService';
export {
  computeCebaGdp,
  computeDaysInCeba,
  computeRecentGdp,
  computeCebaProjection,
  gdpTrend,
  type CebaProjection,
  type GdpTrend,
} from './services/cebaGain';
export type {
  CebaAnimal,
  CebaAnimalRow,
  CebaLote,
  CebaWeighing,
  CebaLotTransfer,
  CebaHealthEvent,
  CebaPurchaseInfo,
  CebaSale,
  CebaSaleAnimal,
} from './services/cebaTypes';
