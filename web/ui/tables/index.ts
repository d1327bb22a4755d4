export { ScrollTable } from './ScrollTable';
export { TableCheckbox } from './TableCheckbox';
