export { loadDocuments } from './services/documentsService';
// A document's due state, one rule for every screen that shows it.
export { getExpiryStatus } from './services/documentExpiry';
export type { ExpiryStatus } from './services/documentTypes';
