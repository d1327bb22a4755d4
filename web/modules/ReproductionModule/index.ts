export { reproductionModule } from './module';
