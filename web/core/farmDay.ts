export { farmToday } from '@/platform/bridge/dates';
