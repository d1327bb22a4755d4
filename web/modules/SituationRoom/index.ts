export { situationRoom } from './module';
