import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Download, Plus } from 'lucide-react';
import { useLotes } from '@/core/lotes/useLotes';
import { ConfirmModal, LoadFailure, ToastContainer, useConfirm, useToast } from '@/ui/notices';
import {
  deleteActiveTreatment,
  getActiveTreatment,
  loadActiveTreatments,
  saveActiveTreatment,
} from '../services/activeTreatmentsService';
import type { ActiveTreatment } from '../services/activeTreatmentTypes';
import { mergeLotNames } from '../services/planRules';
import type { SupplyStore } from '../services/supplyDeduction';
import {
  BOARD_STATUS_FILTERS,
  boardCounters,
  filterBoard,
  type BoardStatusFilter,
} from '../services/treatmentProgress';
import { ActiveTreatmentCard } from './ActiveTreatmentCard';
import { ActiveTreatmentDetail } from './ActiveTreatmentDetail';
import { ActiveTreatmentForm } from './ActiveTreatmentForm';
import { FIELD_CLASS } from './formStyles';

const HealthTreatmentsReport = lazy(() =>
  import('../report/HealthTreatmentsReport').then((m) => ({ default: m.HealthTreatmentsReport })),
);

interface BoardProps {
  /** The supplies store a marked dose takes its medicines from, when there is one. */
  supplyStore?: SupplyStore | null;
}

/** The clinical treatments of the farm as cards, with their counters and filters. */
export default function ActiveTreatmentsBoard({ supplyStore = null }: BoardProps) {
  const toast = useToast();
  const { confirm, state: confirmState } = useConfirm();
  const { lotes } = useLotes();
  const [list, setList] = useState<ActiveTreatment[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  // undefined: closed; null: a new treatment.
  const [editing, setEditing] = useState<ActiveTreatment | null | undefined>(undefined);
  const [detail, setDetail] = useState<ActiveTreatment | null>(null);
  const [status, setStatus] = useState<BoardStatusFilter>('all');
  const [lote, setLote] = useState('Todo');
  const [reportOpen, setReportOpen] = useState(false);
  const mounted = useRef(true);
  const saving = useRef(false);

  const reload = useCallback(async () => {
    setLoading(true);
    try {
      const loaded = await loadActiveTreatments();
      if (mounted.current) {
        setList(loaded);
        setFailure(null);
      }
    } catch (error) {
      console.error('Error loading active treatments:', error);
      if (mounted.current) setFailure(error ?? new Error());
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    void reload();
    return () => {
      mounted.current = false;
    };
  }, [reload]);

  const counters = useMemo(() => boardCounters(list), [list]);
  const loteNames = useMemo(
    () =>
      mergeLotNames(
        lotes.map((l) => l.nombre),
        list.map((t) => t.lote),
      ),
    [lotes, list],
  );
  const shown = useMemo(() => filterBoard(list, status, lote), [list, status, lote]);

  const save = async (treatment: ActiveTreatment) => {
    // A second click while the first save runs would store the treatment twice.
    if (saving.current) return;
    saving.current = true;
    try {
      await saveActiveTreatment(treatment);
      setEditing(undefined);
      await reload();
    } catch (error) {
      console.error('Error saving treatment:', error);
      toast.error('Error al guardar el tratamiento');
    } finally {
      saving.current = false;
    }
  };

  const remove = async (id: string) => {
    const yes = await confirm({
      title: '¿Eliminar Tratamiento?',
      message:
        '¿Estás seguro de que deseas eliminar este tratamiento activo? Se perderá todo el historial de aplicaciones. Esta acción no se puede deshacer.',
      type: 'danger',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
    });
    if (!yes) return;
    try {
      await deleteActiveTreatment(id);
      await reload();
    } catch (error) {
      console.error('Error deleting treatment:', error);
      toast.error('Error al eliminar el tratamiento');
    }
  };

  const refreshDetail = async () => {
    await reload();
    if (!detail) return;
    try {
      const fresh = await getActiveTreatment(detail.id);
      if (fresh && mounted.current) setDetail(fresh);
    } catch (error) {
      console.error('Error refrescando detalle de tratamiento:', error);
    }
  };

  return (
    <section className="space-y-4" aria-label="Tratamientos Activos">
      {!failure && (
        <div className="grid grid-cols-2 gap-2 md:grid-cols-4">
          <Counter label="Activos" value={counters.activos} testId="count-activos" />
          <Counter label="Dosis Hoy" value={counters.dosisHoy} testId="count-hoy" />
          {counters.atrasados > 0 && (
            <Counter label="Atrasados" value={counters.atrasados} testId="count-atrasados" danger />
          )}
          <Counter label="Completados" value={counters.completados} testId="count-completados" />
        </div>
      )}
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="flex flex-wrap items-center gap-2">
          {BOARD_STATUS_FILTERS.map((f) => (
            <button
              key={f.key}
              type="button"
              aria-pressed={status === f.key}
              className={`rounded-lg border px-3 py-1 text-xs ${
                status === f.key ? 'border-accent bg-accent text-white' : 'border-edge text-content-dim'
              }`}
              onClick={() => setStatus(f.key)}
            >
              {f.label}
            </button>
          ))}
          <select
            aria-label="Filtrar por lote"
            className={`${FIELD_CLASS} w-auto`}
            value={lote}
            onChange={(e) => setLote(e.target.value)}
          >
            <option value="Todo">Todos los lotes</option>
            {loteNames.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
          </select>
        </div>
        <div className="flex gap-2">
          <button
            type="button"
            disabled={list.length === 0}
            title={list.length ? undefined : 'No hay tratamientos para exportar'}
            onClick={() => setReportOpen(true)}
            className="flex items-center gap-1 rounded-lg border border-edge px-3 py-1 text-sm text-content disabled:opacity-50"
          >
            <Download size={14} /> Exportar
          </button>
          <button
            type="button"
            className="flex items-center gap-1 rounded-lg bg-accent px-3 py-1 text-sm font-semibold text-white"
            onClick={() => setEditing(null)}
          >
            <Plus size={14} /> Nuevo Tratamiento
          </button>
        </div>
      </div>
      {loading && list.length === 0 ? (
        <p className="p-6 text-center text-sm text-content-dim">Cargando tratamientos...</p>
      ) : failure ? (
        <LoadFailure
          title="No se pudieron cargar los tratamientos activos"
          failure={failure}
          onRetry={reload}
        />
      ) : shown.length === 0 ? (
        <div className="rounded-xl border border-dashed border-edge p-8 text-center text-sm text-content-dim">
          <p>No hay tratamientos activos</p>
          <button type="button" className="mt-2 text-accent hover:underline" onClick={() => setEditing(null)}>
            Crear primer tratamiento →
          </button>
        </div>
      ) : (
        <div className="grid gap-3 md:grid-cols-2 xl:grid-cols-3">
          {shown.map((t) => (
            <ActiveTreatmentCard
              key={t.id}
              treatment={t}
              onEdit={() => setEditing(t)}
              onView={() => setDetail(t)}
              onDelete={() => void remove(t.id)}
              onRefresh={() => void reload()}
            />
          ))}
        </div>
      )}
      {editing !== undefined && (
        <ActiveTreatmentForm
          treatment={editing}
          onSave={(t) => void save(t)}
          onCancel={() => setEditing(undefined)}
        />
      )}
      {detail && (
        <ActiveTreatmentDetail
          treatment={detail}
          onClose={() => setDetail(null)}
          onRefresh={refreshDetail}
          onDelete={(id) => void remove(id)}
          supplyStore={supplyStore}
        />
      )}
      {reportOpen && (
        <Suspense fallback={null}>
          <HealthTreatmentsReport treatments={list} onClose={() => setReportOpen(false)} />
        </Suspense>
      )}
      <ConfirmModal {...confirmState} />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </section>
  );
}

function Counter({
  label,
  value,
  testId,
  danger,
}: {
  label: string;
  value: number;
  testId: string;
  danger?: boolean;
}) {
  return (
    <div
      className={`rounded-xl border p-3 ${danger ? 'border-semantic-danger text-semantic-danger' : 'border-edge'}`}
    >
      <div className="text-xs text-content-dim">{label}</div>
      <div data-testid={testId} className="text-2xl font-bold">
        {value}
      </div>
    </div>
  );
}
