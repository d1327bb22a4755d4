export { personnelModule } from './module';
