export { loadSales, saveSale, deleteSale, mapSaleFromDB } from './services/salesService';
export { salesKeys } from './services/salesKeys';
export type { Sale, CurrentRates } from './services/saleTypes';
export { loadExpenses, EXPENSE_CATEGORIES, type Expense } from './expenses';
