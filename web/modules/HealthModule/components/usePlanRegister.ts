import { useCallback, useMemo, useRef, useState } from 'react';
import { useLotes } from '@/core/lotes/useLotes';
import { paginate } from '@/reports/list/paginate';
import type { useConfirm, useToast } from '@/ui/notices';
import { farmToday, toDisplayDate } from '@/platform/bridge/dates';
import {
  filterPlanTreatments,
  INITIAL_PLAN_FILTERS,
  mergeLotNames,
  planHeaderStats,
  sortPlan,
  type PlanFilters,
} from '../services/planRules';
import type { PlanTreatment } from '../services/planTypes';
import { useTreatments } from '../services/useTreatments';

type Toasts = ReturnType<typeof useToast>;
type Confirm = ReturnType<typeof useConfirm>['confirm'];

/** The state and actions of the plan tab; the screen owns it so its header can reach it. */
export function usePlanRegister(
  toast: Toasts,
  confirm: Confirm,
  initialFilters: PlanFilters = INITIAL_PLAN_FILTERS,
) {
  const { treatments, loading, failure, retry, save, remove } = useTreatments();
  const { lotes } = useLotes();
  const [filters, setFilters] = useState<PlanFilters>(initialFilters);
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(25);
  // undefined: closed; null: a blank form; a record: that record.
  const [editing, setEditing] = useState<PlanTreatment | null | undefined>(undefined);
  const saving = useRef(false);

  const sorted = useMemo(() => sortPlan(treatments), [treatments]);
  const stats = useMemo(() => planHeaderStats(sorted), [sorted]);
  const loteNames = useMemo(
    () =>
      mergeLotNames(
        lotes.map((l) => l.nombre),
        sorted.map((t) => t.lote),
      ),
    [lotes, sorted],
  );
  const filtered = useMemo(() => filterPlanTreatments(sorted, filters), [sorted, filters]);
  const paged = paginate(filtered, pageSize, page);

  const saveEntry = useCallback(
    async (record: PlanTreatment): Promise<void> => {
      if (saving.current) return;
      saving.current = true;
      try {
        await save(record);
        setEditing(undefined);
        toast.success('Tratamiento guardado');
      } catch {
        toast.error('Error al guardar tratamiento');
      } finally {
        saving.current = false;
      }
    },
    [save, toast],
  );

  const deleteEntry = useCallback(
    async (entry: PlanTreatment) => {
      const yes = await confirm({
        title: 'Eliminar Tratamiento',
        message: '¿Estás seguro de que deseas eliminar este tratamiento? Esta acción no se puede deshacer.',
        confirmText: 'Eliminar',
        type: 'danger',
      });
      if (!yes) return;
      try {
        await remove(entry.id);
        toast.success('Tratamiento eliminado');
      } catch {
        toast.error('Error al eliminar tratamiento');
      }
    },
    [confirm, remove, toast],
  );

  const toggleApplied = useCallback(
    async (entry: PlanTreatment) => {
      const applied = !entry.validacion;
      if (saving.current) return;
      await saveEntry({ ...entry, validacion: applied });
      if (!applied) return;
      const yes = await confirm({
        title: 'Próxima Aplicación',
        message: '¿Desea agendar automáticamente la próxima aplicación?',
        confirmText: 'Sí, agendar',
        type: 'info',
      });
      if (!yes) return;
      setEditing({
        id: '',
        fecha_aplicacion: toDisplayDate(farmToday()),
        cantidad: entry.cantidad,
        lote: entry.lote,
        tipo: entry.tipo,
        medicamento: entry.medicamento,
        dias_reaplicacion: entry.dias_reaplicacion,
        fecha_proxima: '',
        validacion: false,
        animal_id: null,
        animal_code: null,
        diagnostico: null,
        descripcion: null,
      });
    },
    [confirm, saveEntry],
  );

  return {
    sorted,
    stats,
    loteNames,
    loading,
    failure,
    retry,
    filters,
    setFilters,
    page: paged.safePage,
    setPage,
    pageSize,
    setPageSize: (size: number) => {
      setPageSize(size);
      setPage(1);
    },
    pageRows: paged.items,
    totalPages: paged.totalPages,
    totalItems: filtered.length,
    editing,
    setEditing,
    saveEntry,
    deleteEntry,
    toggleApplied,
  };
}
