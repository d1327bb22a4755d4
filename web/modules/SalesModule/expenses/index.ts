// What other screens read of the expenses: the dashboard's financial report loads them and labels
// them by category.
export { loadExpenses } from './expensesService';
export { EXPENSE_CATEGORIES } from './expenseCatalogs';
export type { Expense } from './expenseTypes';
