export { genealogyModule } from './module';
