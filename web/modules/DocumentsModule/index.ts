export { loadDocuments } from './services/documentsService';
