export { salesModule, buyersModule } from './module';
