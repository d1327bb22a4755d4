export { suppliesModule } from './module';
