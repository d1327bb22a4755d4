import { lazy, Suspense, useMemo, useState } from 'react';
import { ClipboardList, Download, Filter } from 'lucide-react';
import { Pagination } from '@/reports/list/Pagination';
import { paginate } from '@/reports/list/paginate';
import type { ConfirmRequest } from '@/ui/notices/confirmTypes';
import { deleteInventoryMovement, saveInventoryMovement, saveLotMove } from '../services/inventoryService';
import {
  ALL_FILTER,
  filterMovements,
  filterSummaryLine,
  hasActiveFilter,
  movementFilterOptions,
  saveErrorMessage,
  type MovementFilters,
} from '../services/movementsTab';
import type { BirthRecord } from '@/modules/GenealogyModule';
import type { InventoryMovementRecord } from '../services/inventoryTypes';
import { MovementsTable } from './MovementsTable';
import { MovementFormModal } from './MovementFormModal';

const InventoryExportModal = lazy(() =>
  import('./InventoryExportModal').then((m) => ({ default: m.InventoryExportModal })),
);

export interface ScreenNotices {
  success: (message: string) => void;
  error: (message: string) => void;
  confirm: (request: ConfirmRequest) => Promise<boolean>;
}

interface Props {
  movements: InventoryMovementRecord[];
  births: BirthRecord[];
  onUpdate: () => void;
  notices: ScreenNotices;
}

const NO_FILTER: MovementFilters = { action: ALL_FILTER, lote: ALL_FILTER, owner: ALL_FILTER };
const selectClass =
  'rounded-lg border border-edge bg-surface-input px-2 py-1.5 text-sm text-content outline-none focus:border-accent';

/** The ledger listed, filtered, selected, edited, deleted and exported. */
export function MovementsTab({ movements, births, onUpdate, notices }: Props) {
  const [filters, setFilters] = useState<MovementFilters>(NO_FILTER);
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(25);
  const [selected, setSelected] = useState<Set<string>>(() => new Set());
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const [bulkDeleting, setBulkDeleting] = useState(false);
  const [editing, setEditing] = useState<InventoryMovementRecord | null>(null);
  const [exporting, setExporting] = useState(false);

  const options = useMemo(() => movementFilterOptions(movements), [movements]);
  const filtered = useMemo(() => filterMovements(movements, filters), [movements, filters]);
  const summary = useMemo(() => filterSummaryLine(filtered, movements.length), [filtered, movements.length]);
  const { items: pageRows, totalPages, safePage } = paginate(filtered, pageSize, page);
  const filtering = hasActiveFilter(filters);

  const toggleOne = (id: string) =>
    setSelected((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  const toggleAll = () =>
    setSelected((current) =>
      filtered.length > 0 && current.size === filtered.length
        ? new Set()
        : new Set(filtered.map((m) => m.id)),
    );

  const bulkDelete = async () => {
    if (selected.size === 0 || bulkDeleting) return;
    const ok = await notices.confirm({
      title: 'Eliminar Registros',
      message: `¿Eliminar ${selected.size} registro(s) seleccionados? Esta acción no se puede deshacer.`,
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
      type: 'danger',
    });
    if (!ok) return;
    setBulkDeleting(true);
    try {
      // One after another in selection order, stopping at the first failure.
      for (const id of selected) await deleteInventoryMovement(id);
      setSelected(new Set());
      onUpdate();
    } catch (error) {
      console.error('Error eliminando registros:', error);
      notices.error('Error al eliminar algunos registros');
    } finally {
      setBulkDeleting(false);
    }
  };

  const deleteOne = async (movement: InventoryMovementRecord) => {
    const ok = await notices.confirm({
      title: 'Eliminar Movimiento',
      message: '¿Eliminar este movimiento? Esta acción no se puede deshacer.',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
      type: 'danger',
    });
    if (!ok) return;
    setDeletingId(movement.id);
    try {
      await deleteInventoryMovement(movement.id);
      setDeletingId(null);
      onUpdate();
    } catch (error) {
      console.error('Error eliminando movimiento:', error);
      setDeletingId(null);
      notices.error('No se pudo eliminar el movimiento. Revisa tu conexión e inténtalo de nuevo.');
    }
  };

  const save = async (
    records: InventoryMovementRecord | [InventoryMovementRecord, InventoryMovementRecord],
  ) => {
    try {
      if (Array.isArray(records)) await saveLotMove(records[0], records[1]);
      else await saveInventoryMovement(records);
    } catch (error) {
      console.error('Error al guardar movimiento:', error);
      notices.error(saveErrorMessage(error));
      throw error;
    }
    setEditing(null);
    onUpdate();
  };

  const filterSelect = (label: string, key: keyof MovementFilters, values: string[], allLabel: string) => (
    <select
      aria-label={label}
      className={selectClass}
      value={filters[key]}
      onChange={(e) => setFilters((f) => ({ ...f, [key]: e.target.value }))}
    >
      <option value={ALL_FILTER}>{allLabel}</option>
      {values.map((v) => (
        <option key={v} value={v}>
          {v || '(vacío)'}
        </option>
      ))}
    </select>
  );

  return (
    <section className="rounded-xl border border-edge bg-surface-card text-content">
      <header className="flex flex-wrap items-center gap-3 border-b border-edge p-4">
        <ClipboardList size={20} className="text-accent" aria-hidden="true" />
        <div className="flex-1">
          <h2 className="font-semibold">Registro de Movimientos</h2>
          <p className="text-xs text-content-muted">{movements.length} registros totales</p>
        </div>
        <button
          type="button"
          disabled={movements.length === 0}
          onClick={() => setExporting(true)}
          className="flex items-center gap-2 rounded-lg border border-edge px-3 py-1.5 text-sm disabled:opacity-40"
        >
          <Download size={14} /> Exportar
        </button>
      </header>

      <div className="flex flex-wrap items-center gap-2 p-4 pb-2 text-sm">
        <span className="flex items-center gap-1 text-content-muted">
          <Filter size={14} /> Filtros:
        </span>
        {filterSelect('Filtrar por acción', 'action', options.actions, 'Acción: Todos')}
        {filterSelect('Filtrar por lote', 'lote', options.lotes, '🏷️ Lote: Todos')}
        {filterSelect('Filtrar por propietario', 'owner', options.owners, 'Propietario: Todos')}
        {filtering && (
          <button type="button" className="text-xs text-accent" onClick={() => setFilters(NO_FILTER)}>
            Limpiar
          </button>
        )}
      </div>
      {filtering && <p className="px-4 pb-2 text-xs text-content-muted">{summary}</p>}

      {selected.size > 0 && (
        <div className="mx-4 mb-2 flex flex-wrap items-center gap-3 rounded-lg bg-accent/10 px-3 py-2 text-sm">
          <span className="flex-1">{selected.size} registro(s) seleccionado(s)</span>
          <button
            type="button"
            disabled={bulkDeleting}
            className="rounded-lg bg-semantic-danger px-3 py-1 text-white disabled:opacity-50"
            onClick={() => void bulkDelete()}
          >
            {bulkDeleting ? '⏳ Eliminando...' : '🗑 Eliminar Seleccionados'}
          </button>
          <button type="button" className="text-content-muted" onClick={() => setSelected(new Set())}>
            Cancelar
          </button>
        </div>
      )}

      <MovementsTable
        filtered={filtered}
        pageRows={pageRows}
        selected={selected}
        deletingId={deletingId}
        onToggleOne={toggleOne}
        onToggleAll={toggleAll}
        onEdit={setEditing}
        onDelete={(m) => void deleteOne(m)}
      />
      <div className="px-4">
        <Pagination
          page={safePage}
          totalPages={totalPages}
          onPage={setPage}
          pageSize={pageSize}
          onPageSize={(size) => {
            setPageSize(size);
            setPage(1);
          }}
          totalItems={filtered.length}
        />
      </div>

      {editing && <MovementFormModal movement={editing} onClose={() => setEditing(null)} onSave={save} />}
      {exporting && (
        <Suspense fallback={null}>
          <InventoryExportModal movements={movements} births={births} onClose={() => setExporting(false)} />
        </Suspense>
      )}
    </section>
  );
}
