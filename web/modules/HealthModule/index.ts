export { healthModule } from './module';
