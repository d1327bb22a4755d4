import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { CurrentRates, Sale } from './services/saleTypes';

/** What every tab's content gets from the sales screen. */
export interface SalesTabContentProps {
  sales: Sale[];
  rates: CurrentRates;
}

export interface SalesTab {
  id: string;
  label: string;
  /** Shown while the tab's code loads. */
  loading?: string;
  /** The tab shows none of the sales, so it draws even when they could not be read. */
  readsOwnData?: boolean;
  /** Absent for "Ventas", which the screen draws itself. */
  Content?: LazyExoticComponent<ComponentType<SalesTabContentProps>>;
}

/** The screen's tabs in order; the first is the default. */
export const SALES_TABS: readonly SalesTab[] = [
  { id: 'ventas', label: 'Ventas' },
  {
    id: 'gastos',
    label: 'Gastos',
    loading: 'Cargando gastos...',
    readsOwnData: true,
    Content: lazy(() => import('./expenses/ExpensesTabContent')),
  },
  {
    id: 'pyl',
    label: 'P&L',
    loading: 'Calculando P&L...',
    Content: lazy(() => import('./profitLoss/ProfitLossTabContent')),
  },
];
