export { localToday } from '@/platform/bridge/dates';
