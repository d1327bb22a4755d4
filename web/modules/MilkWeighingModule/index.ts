export { milkWeighingModule } from './module';
