export { localToday } from '../shell/bridge/dates';
