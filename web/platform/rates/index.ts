// The page's exchange rates: the public services with memory and stored fallbacks, and formatters.
export { fetchAllRates } from './fetchAllRates';
export { loadRatesFromStorage, saveRatesToStorage, RATES_STORAGE_KEY, type PageRates } from './pageRates';
export { calculateP2PValue, formatCurrency, formatRate } from './formatRates';
export {
  isKnownRate,
  missingForParallel,
  missingRateReason,
  missingRateText,
  NO_FIGURE,
  type RateName,
} from './missingRate';
export { MissingRate } from './MissingRate';
