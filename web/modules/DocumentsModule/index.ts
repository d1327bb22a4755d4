export { documentsModule } from './module';
export { loadDocuments } from './services/documentsService';
