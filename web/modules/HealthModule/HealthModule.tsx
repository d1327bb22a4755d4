import { lazy, Suspense, useState } from 'react';
import { LoteManagerModal } from '@/core/lotes/LoteManagerModal';
import { useLotes } from '@/core/lotes/useLotes';
import { Pagination } from '@/reports/list/Pagination';
import { ConfirmModal, ToastContainer, useConfirm, useToast } from '@/ui/notices';
import { suppliesService } from '@/modules/SuppliesModule';
import { HealthHeader, type HealthTab } from './components/HealthHeader';
import { PlanFilterBar } from './components/PlanFilterBar';
import { PlanTable } from './components/PlanTable';
import { PlanTreatmentForm } from './components/PlanTreatmentForm';
import { usePlanRegister } from './components/usePlanRegister';
import { consumeNavHint, INITIAL_PLAN_FILTERS, type PlanFilters } from './services/planRules';
import { isSupplySyncEnabled, setSupplySyncEnabled } from './services/supplyDeduction';

const ActiveTreatmentsBoard = lazy(() => import('./components/ActiveTreatmentsBoard'));
const HealthPlanReport = lazy(() =>
  import('./report/HealthPlanReport').then((m) => ({ default: m.HealthPlanReport })),
);

function sessionStore(): Storage | undefined {
  try {
    return globalThis.sessionStorage;
  } catch {
    return undefined;
  }
}

/** The filters the screen opens with: the dashboard's hint, when fresh, picks the status. */
function openingFilters(): PlanFilters {
  const status = consumeNavHint(sessionStore());
  return status ? { ...INITIAL_PLAN_FILTERS, filterStatus: status } : INITIAL_PLAN_FILTERS;
}

/** The health screen: the plan register and the clinical treatments board. */
export default function HealthModule() {
  const toast = useToast();
  const { confirm, state: confirmState } = useConfirm();
  const [initialFilters] = useState(openingFilters);
  const plan = usePlanRegister(toast, confirm, initialFilters);
  const { refresh: refreshLotes } = useLotes();
  const [tab, setTab] = useState<HealthTab>('plan');
  const [managingLots, setManagingLots] = useState(false);
  const [reportOpen, setReportOpen] = useState(false);
  const [supplySync, setSupplySync] = useState(isSupplySyncEnabled);

  const toggleSupplySync = () => {
    const next = !supplySync;
    setSupplySync(next);
    setSupplySyncEnabled(next);
    toast.success(
      next
        ? 'Sync Bodega activado — al aplicar medicamentos se descontará del inventario'
        : 'Sync Bodega desactivado',
    );
  };

  return (
    <div className="space-y-4 p-4 text-content md:p-6">
      <HealthHeader
        stats={plan.failure ? null : plan.stats}
        tab={tab}
        onTab={setTab}
        supplySync={supplySync}
        onToggleSupplySync={toggleSupplySync}
        onReport={() => setReportOpen(true)}
        onNew={() => plan.setEditing(null)}
        onManageLots={() => setManagingLots(true)}
      />
      {tab === 'plan' ? (
        <section className="space-y-3" aria-label="Plan Sanitario">
          <PlanFilterBar filters={plan.filters} onChange={plan.setFilters} loteNames={plan.loteNames} />
          <PlanTable
            rows={plan.pageRows}
            loading={plan.loading}
            failure={plan.failure}
            onRetry={plan.retry}
            onToggle={(entry) => void plan.toggleApplied(entry)}
            onEdit={(entry) => plan.setEditing(entry)}
            onDelete={(entry) => void plan.deleteEntry(entry)}
            onNew={() => plan.setEditing(null)}
          />
          {!plan.failure && (
            <Pagination
              page={plan.page}
              totalPages={plan.totalPages}
              onPage={plan.setPage}
              pageSize={plan.pageSize}
              onPageSize={plan.setPageSize}
              totalItems={plan.totalItems}
            />
          )}
        </section>
      ) : (
        <Suspense
          fallback={<p className="p-6 text-center text-sm text-content-dim">Cargando tratamientos...</p>}
        >
          <ActiveTreatmentsBoard supplyStore={suppliesService} />
        </Suspense>
      )}
      {plan.editing !== undefined && (
        <PlanTreatmentForm
          treatment={plan.editing}
          onSave={(record) => void plan.saveEntry(record)}
          onCancel={() => plan.setEditing(undefined)}
        />
      )}
      {managingLots && (
        <LoteManagerModal
          onClose={() => {
            setManagingLots(false);
            void refreshLotes();
          }}
        />
      )}
      {reportOpen && (
        <Suspense fallback={null}>
          <HealthPlanReport allTreatments={plan.sorted} onClose={() => setReportOpen(false)} />
        </Suspense>
      )}
      <ConfirmModal {...confirmState} />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}
