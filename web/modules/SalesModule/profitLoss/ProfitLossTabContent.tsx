import type { CurrentRates, Sale } from '../services/saleTypes';
import { ProfitLossCard } from './ProfitLossCard';

/** The sales screen's "P&L" tab: made anew each time it is chosen, so it loads the expenses again. */
export default function ProfitLossTabContent({ sales, rates }: { sales: Sale[]; rates: CurrentRates }) {
  return <ProfitLossCard sales={sales} rates={rates} />;
}
