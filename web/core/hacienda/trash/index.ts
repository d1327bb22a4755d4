export { HaciendaDeleteDialog } from './HaciendaDeleteDialog';
export { HaciendaManageList } from './HaciendaManageList';
export { HaciendaPurgeDialog } from './HaciendaPurgeDialog';
export { HaciendaTrashPanel } from './HaciendaTrashPanel';
export { HACIENDA_DATA_LABELS, HACIENDA_DATA_SHORT_LABELS } from './haciendaDataLabels';
