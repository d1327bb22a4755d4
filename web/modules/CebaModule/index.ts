export { cebaModule } from './module';
