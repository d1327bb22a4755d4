export {
  loadEmployees,
  loadEmployeeLoans,
  loadPayrollEntries,
  saveEmployee,
  deleteEmployee,
} from './services/personnelService';
export { personnelSyncAdapter } from './services/personnelSyncAdapter';
export { toHostPersonnel, fromHostPersonnel } from './services/personnelMappers';
export type {
  Employee,
  EmployeeLoan,
  EmployeeLoanPayment,
  PayrollEntry,
  HostPersonnel,
} from './services/personnelTypes';
