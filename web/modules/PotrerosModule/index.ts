export { potrerosModule } from './module';
