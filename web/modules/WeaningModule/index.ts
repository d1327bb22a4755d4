export { weaningModule } from './module';
