export { activitiesModule } from './module';
