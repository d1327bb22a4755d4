export { CreateHaciendaDialog } from './CreateHaciendaDialog';
export { HaciendaProfilePanel } from './HaciendaProfilePanel';
