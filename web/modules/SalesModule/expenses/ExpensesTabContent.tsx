import type { CurrentRates } from '../services/saleTypes';
import { ExpensesTab } from './ExpensesTab';

/** The sales screen's "Gastos" tab, loaded when first chosen. */
export default function ExpensesTabContent({ rates }: { rates: CurrentRates }) {
  return <ExpensesTab rates={rates} />;
}
