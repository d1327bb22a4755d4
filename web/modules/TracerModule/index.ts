export { tracerModule } from './module';
