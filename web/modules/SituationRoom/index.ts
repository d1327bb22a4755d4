export { situationRoom } from './module';
// The dashboard's data, for its screen.
export * from './data/situationTypes';
export { loadSituationRoomData } from './data/loadSituationRoomData';
export { useSituationRoomData } from './data/useSituationRoomData';
