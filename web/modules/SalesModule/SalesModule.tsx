import { Suspense, useCallback, useMemo, useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Loader2 } from 'lucide-react';
import { failureText } from '@/ui/notices/failureText';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ConfirmModal, LoadFailure, ToastContainer, useConfirm, useToast } from '@/ui/notices';
import { BuyerComparatorModal } from './components/BuyerComparatorModal';
import { SalesReportExport } from './components/SalesReportExport';
import { RatesWidget } from './components/RatesWidget';
import { SaleFormModal } from './components/SaleFormModal';
import { SalesHistoryTable } from './components/SalesHistoryTable';
import { SalesStatsCards } from './components/SalesStatsCards';
import { SALES_TABS } from './salesTabs';
import { salesKeys } from './services/salesKeys';
import { deleteSale, loadSales, saveSale } from './services/salesService';
import { computeSalesStats, yearChoices } from './services/salesStats';
import { NO_RATES, type CurrentRates, type Sale } from './services/saleTypes';

/** Milk sales with the day's rates, and the farm's money tabs beside them. */
export function SalesModule() {
  const { activeHaciendaId } = useHacienda();
  const queryClient = useQueryClient();
  const toast = useToast();
  const { confirm, state: confirmState } = useConfirm();
  const [rates, setRates] = useState<CurrentRates>(NO_RATES);
  const [editing, setEditing] = useState<Sale | 'new' | null>(null);
  const [comparing, setComparing] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [tabId, setTabId] = useState(SALES_TABS[0].id);

  const query = useQuery({
    queryKey: salesKeys.list(activeHaciendaId),
    queryFn: loadSales,
    enabled: !!activeHaciendaId,
  });
  const sales = useMemo(() => query.data ?? [], [query.data]);
  const stats = useMemo(() => computeSalesStats(sales, rates), [sales, rates]);
  const onRatesChange = useCallback((next: CurrentRates) => setRates(next), []);
  const reload = () => queryClient.invalidateQueries({ queryKey: salesKeys.all });
  // Sales that could not be read are no sales: the figures and the tabs built on them wait.
  const unread = query.isError && !query.data;
  const failure = unread && (
    <LoadFailure
      title="No se pudieron cargar las ventas"
      failure={query.error}
      onRetry={() => query.refetch()}
    />
  );

  const save = async (sale: Sale) => {
    try {
      await saveSale(sale);
    } catch (error) {
      // The form stays open and says what went wrong; a toast would only repeat it.
      console.error('Failed to save sale:', error);
      throw error;
    }
    setEditing(null);
    await reload();
  };

  const remove = async (sale: Sale) => {
    const ok = await confirm({
      title: '¿Eliminar Venta?',
      message: '¿Estás seguro de que deseas eliminar esta venta? Esta acción no se puede deshacer.',
      type: 'danger',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
    });
    if (!ok || !sale.id) return;
    try {
      await deleteSale(sale.id);
      await reload();
    } catch (error) {
      console.error('Failed to delete sale:', error);
      toast.error(
        `Error al eliminar la venta: ${failureText(error, 'revisa tu conexión e inténtalo de nuevo.')}`,
      );
    }
  };

  if (query.isLoading) {
    return (
      <div className="flex justify-center py-24" role="status" aria-label="Cargando ventas">
        <Loader2 className="animate-spin text-accent" size={32} />
      </div>
    );
  }

  const tab = SALES_TABS.find((t) => t.id === tabId) ?? SALES_TABS[0];
  const Content = tab.Content;

  return (
    <div className="space-y-5 p-4">
      {!unread && <SalesStatsCards stats={stats} />}
      <div data-tutorial="rates-widget">
        <RatesWidget onRatesChange={onRatesChange} />
      </div>

      <div role="tablist" aria-label="Secciones de finanzas" className="flex gap-2 border-b border-edge">
        {SALES_TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            aria-selected={t.id === tab.id}
            className={`-mb-px border-b-2 px-4 py-2 text-sm font-medium ${
              t.id === tab.id ? 'border-accent text-content' : 'border-transparent text-content-muted'
            }`}
            onClick={() => setTabId(t.id)}
          >
            {t.label}
          </button>
        ))}
      </div>

      {Content && unread && !tab.readsOwnData ? (
        failure
      ) : Content ? (
        <Suspense fallback={<p className="py-8 text-center text-sm text-content-muted">{tab.loading}</p>}>
          <Content sales={sales} rates={rates} />
        </Suspense>
      ) : (
        <section className="space-y-3">
          <div className="flex flex-wrap items-center justify-between gap-2">
            <h2 className="text-base font-semibold text-content">Historial de Ventas</h2>
            <div className="flex gap-2">
              <button
                type="button"
                disabled={sales.length === 0}
                className="rounded-lg border border-edge px-3 py-1.5 text-sm text-content hover:bg-surface-hover disabled:opacity-50"
                onClick={() => setExporting(true)}
              >
                Exportar
              </button>
              <button
                type="button"
                data-tutorial="compare-buyers"
                className="rounded-lg border border-edge px-3 py-1.5 text-sm text-content hover:bg-surface-hover"
                onClick={() => setComparing(true)}
              >
                Comparar
              </button>
              <button
                type="button"
                data-tutorial="new-sale"
                className="rounded-lg bg-accent px-3 py-1.5 text-sm font-medium text-white"
                onClick={() => setEditing('new')}
              >
                + Nueva Venta
              </button>
            </div>
          </div>
          {failure || (
            <SalesHistoryTable
              sales={sales}
              rates={rates}
              onEdit={setEditing}
              onDelete={(s) => void remove(s)}
              onNew={() => setEditing('new')}
            />
          )}
        </section>
      )}

      {editing && (
        <SaleFormModal
          sale={editing === 'new' ? null : editing}
          rates={rates}
          onSave={save}
          onClose={() => setEditing(null)}
        />
      )}
      {comparing && (
        <BuyerComparatorModal
          rates={rates}
          defaultLitros={{ vaca: stats.avgVaca4Sem, bufala: stats.avgBufala4Sem }}
          onClose={() => setComparing(false)}
        />
      )}
      {exporting && (
        <SalesReportExport sales={sales} years={yearChoices(sales)} onClose={() => setExporting(false)} />
      )}
      <ConfirmModal {...confirmState} />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}

export default SalesModule;
