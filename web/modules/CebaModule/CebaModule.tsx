import { Fragment, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Edit, Scale, Search, Trash2, X } from 'lucide-react';
import { Pagination, paginate } from '@/reports';
import { ConfirmModal, LoadFailure, ToastContainer, useConfirm, useToast } from '@/ui/notices';
import { CebaAnimalDetail } from './components/CebaAnimalDetail';
import { CebaAnimalForm } from './components/CebaAnimalForm';
import { CebaBulkEntryForm } from './components/CebaBulkEntryForm';
import { CebaLotExitForm } from './components/CebaLotExitForm';
import { CebaLoteForm } from './components/CebaLoteForm';
import { CebaLotesPanel, TONE_CLASS } from './components/CebaLotesPanel';
import { CebaMassWeighingForm } from './components/CebaMassWeighingForm';
import { CebaMoveAnimalsForm } from './components/CebaMoveAnimalsForm';
import { CebaWeighingForm } from './components/CebaWeighingForm';
import { CebaReportDialog } from './report/CebaReportDialog';
import {
  animalCode,
  capitalized,
  filterCebaAnimals,
  gdpTone,
  herdSummary,
  lotSummaries,
  type StatusFilter,
  type TypeFilter,
} from './services/cebaScreenRules';
import {
  deleteCebaAnimal,
  deleteCebaLote,
  loadCebaAnimals,
  loadCebaLotes,
  moveCebaAnimals,
  registerCebaExit,
  saveBulkCebaAnimals,
  saveBulkCebaWeighings,
  saveCebaAnimal,
  saveCebaLote,
  saveCebaWeighing,
} from './services/cebaService';
import type { CebaAnimal, CebaLote } from './services/cebaTypes';
import { ScrollTable, TableCheckbox } from '@/ui/tables';
import { failureText } from '@/ui/notices/failureText';

type Dialog =
  | { kind: 'animal'; animal: CebaAnimal | null }
  | { kind: 'weighing'; animalId: string }
  | { kind: 'lote'; lote: CebaLote | null }
  | { kind: 'bulk' }
  | { kind: 'mass'; lote: string }
  | { kind: 'move'; lote: string }
  | { kind: 'exit'; lote: string }
  | { kind: 'report' }
  | null;

const plural = (n: number, ending: string) => (n === 1 ? '' : ending);

/** Fattening: the herd's figures, one card per lot, and the list of animals with their gain. */
export function CebaModule() {
  const [animals, setAnimals] = useState<CebaAnimal[]>([]);
  const [lotes, setLotes] = useState<CebaLote[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [expanded, setExpanded] = useState<string | null>(null);
  const [typeFilter, setTypeFilter] = useState<TypeFilter>('all');
  const [statusFilter, setStatusFilter] = useState<StatusFilter>('activo');
  const [search, setSearch] = useState('');
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(25);
  const saving = useRef(false);
  const mounted = useRef(true);
  const toast = useToast();
  const { confirm, state: confirmState } = useConfirm();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const [a, l] = await Promise.all([loadCebaAnimals(), loadCebaLotes()]);
      if (!mounted.current) return;
      setAnimals(a);
      setLotes(l);
      setFailure(null);
    } catch (error) {
      console.error('Error loading ceba data:', error);
      if (mounted.current) setFailure(error ?? new Error());
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    void load();
    return () => {
      mounted.current = false;
    };
  }, [load]);

  const herd = useMemo(() => herdSummary(animals), [animals]);
  const { cards, unassigned } = useMemo(() => lotSummaries(animals, lotes), [animals, lotes]);
  const filtered = useMemo(
    () => filterCebaAnimals(animals, typeFilter, statusFilter, search),
    [animals, typeFilter, statusFilter, search],
  );
  const { items: pageItems, totalPages, safePage } = paginate(filtered, pageSize, page);
  const activeOf = (lote: string) => animals.filter((a) => a.status === 'activo' && a.current_lote === lote);
  const allFilteredSelected = filtered.length > 0 && filtered.every((a) => selected.has(a.id));

  const afterWrite = async (message: string) => {
    await load();
    setDialog(null);
    toast.success(message);
  };

  const deleteOne = async (animal: CebaAnimal) => {
    const yes = await confirm({
      type: 'danger',
      title: '¿Eliminar Animal?',
      message:
        '¿Estás seguro de que deseas eliminar este animal de ceba? Se perderán también todos sus registros de pesaje. Esta acción no se puede deshacer.',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
    });
    if (!yes) return;
    try {
      await deleteCebaAnimal(animal.id);
      await load();
      toast.success('Animal eliminado');
    } catch (error) {
      console.error('Error deleting animal:', error);
      toast.error('Error al eliminar animal');
    }
  };

  const deleteSelected = async () => {
    const n = selected.size;
    const yes = await confirm({
      type: 'danger',
      title: `¿Eliminar ${n} animal${plural(n, 'es')}?`,
      message: `Se eliminarán ${n} animal${plural(n, 'es')} y todos sus registros de pesaje. Esta acción no se puede deshacer.`,
      confirmText: 'Eliminar todos',
      cancelText: 'Cancelar',
    });
    if (!yes) return;
    const outcomes = await Promise.allSettled([...selected].map((id) => deleteCebaAnimal(id)));
    if (outcomes.some((o) => o.status === 'rejected')) {
      toast.error('Error al eliminar animales');
      return;
    }
    await load();
    setSelected(new Set());
    toast.success(`${n} animal${plural(n, 'es')} eliminado${plural(n, 's')}`);
  };

  const deleteLote = async (lote: CebaLote) => {
    const yes = await confirm({
      type: 'warning',
      title: '¿Eliminar Lote?',
      message:
        '¿Estás seguro de que deseas eliminar este lote? Los animales asociados no se eliminarán, pero quedarán sin clasificación de lote.',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
    });
    if (!yes) return;
    try {
      await deleteCebaLote(lote.id);
      await load();
    } catch (error) {
      console.error('Error deleting lote:', error);
    }
  };

  // Only the first load replaces the screen: a dialog that stays open after a partly refused
  // write keeps what was typed.
  if (loading && animals.length === 0 && lotes.length === 0 && dialog === null) {
    return (
      <div className="flex justify-center p-12" role="status" aria-label="Cargando">
        <div className="h-8 w-8 animate-spin rounded-full border-2 border-edge border-t-transparent" />
      </div>
    );
  }

  // Figures, lots and animals all come from this read: without it none of them is shown.
  if (failure != null && dialog === null) {
    return (
      <div className="p-4" data-testid="ceba-screen" aria-busy={loading}>
        <LoadFailure title="No se pudo cargar la ceba" failure={failure} onRetry={load} />
      </div>
    );
  }

  return (
    <div className="space-y-4 p-4" data-testid="ceba-screen" aria-busy={loading}>
      <section className="grid grid-cols-2 gap-3 md:grid-cols-4">
        {(
          [
            ['Total Activo', herd.total],
            ['Vacunos', herd.vacunos],
            ['Búfalos', herd.bufalos],
            ['Peso Promedio', `${herd.avgWeight} kg`],
          ] as const
        ).map(([label, value]) => (
          <div key={label} className="glass-card-static p-3" data-testid="ceba-stat">
            <p className="text-xs text-content-muted">{label}</p>
            <p className="text-xl font-bold">{value}</p>
          </div>
        ))}
      </section>
      <section className="glass-card-static p-3" data-testid="ceba-gdp-band">
        <p className="text-xs text-content-muted">GDP Promedio</p>
        <p className="text-xl font-bold">
          {herd.avgGDP} <span className="text-sm">kg/día</span>
        </p>
        <p className="text-xs text-content-muted">Ganancia Diaria de Peso</p>
      </section>

      <CebaLotesPanel
        cards={cards}
        unassigned={unassigned}
        onNewLote={() => setDialog({ kind: 'lote', lote: null })}
        onMassWeighing={(lote) => setDialog({ kind: 'mass', lote })}
        onMove={(lote) => setDialog({ kind: 'move', lote })}
        onExit={(lote) => setDialog({ kind: 'exit', lote })}
        onEdit={(card) => card.loteInfo && setDialog({ kind: 'lote', lote: card.loteInfo })}
        onDelete={(card) => card.loteInfo && void deleteLote(card.loteInfo)}
      />

      <section className="glass-card-static space-y-3 p-4">
        <div className="flex flex-wrap items-center gap-2">
          <div className="relative">
            <Search size={14} className="absolute left-2 top-2.5 text-content-dim" />
            <input
              className="input !w-64 pl-7"
              placeholder="Buscar por arete, chip, lote..."
              value={search}
              onChange={(e) => {
                setSearch(e.target.value);
                setPage(1);
              }}
            />
            {search && (
              <button
                type="button"
                aria-label="Limpiar búsqueda"
                className="absolute right-2 top-2.5"
                onClick={() => setSearch('')}
              >
                <X size={14} />
              </button>
            )}
          </div>
          <select
            aria-label="Tipo"
            className="input !w-auto"
            value={typeFilter}
            onChange={(e) => {
              setTypeFilter(e.target.value as TypeFilter);
              setPage(1);
            }}
          >
            <option value="all">Todos los tipos</option>
            <option value="vacuno">Vacuno</option>
            <option value="bufalo">Búfalo</option>
          </select>
          <select
            aria-label="Estado"
            className="input !w-auto"
            value={statusFilter}
            onChange={(e) => {
              setStatusFilter(e.target.value as StatusFilter);
              setPage(1);
            }}
          >
            <option value="activo">Activos</option>
            <option value="vendido">Vendidos</option>
            <option value="all">Todos</option>
          </select>
          {selected.size > 0 && (
            <button type="button" className="btn btn-danger" onClick={() => void deleteSelected()}>
              Eliminar {selected.size} seleccionado{plural(selected.size, 's')}
            </button>
          )}
          <span className="flex-1" />
          <button type="button" className="btn btn-ghost" onClick={() => setDialog({ kind: 'report' })}>
            Exportar
          </button>
          <button
            type="button"
            className="btn btn-ghost"
            onClick={() => setDialog({ kind: 'lote', lote: null })}
          >
            Gestionar Lotes
          </button>
          <button type="button" className="btn btn-ghost" onClick={() => setDialog({ kind: 'bulk' })}>
            Carga Masiva
          </button>
          <button
            type="button"
            className="btn btn-primary"
            onClick={() => setDialog({ kind: 'animal', animal: null })}
          >
            Nuevo Animal
          </button>
        </div>

        {/* The check box and the ear tag stay in view while the row scrolls sideways. */}
        <ScrollTable fixed={2}>
          <table className="w-full text-sm" data-testid="ceba-animal-list">
            <thead>
              <tr className="text-left text-xs text-content-muted">
                <th>
                  <TableCheckbox
                    aria-label="Seleccionar todos"
                    checked={allFilteredSelected}
                    ref={(el) => {
                      if (el) el.indeterminate = selected.size > 0 && !allFilteredSelected;
                    }}
                    onChange={() =>
                      setSelected(allFilteredSelected ? new Set() : new Set(filtered.map((a) => a.id)))
                    }
                  />
                </th>
                <th>Arete</th>
                <th>Tipo</th>
                <th>Categoría</th>
                <th>Lote</th>
                <th>Peso Actual</th>
                <th>GDP</th>
                <th>Días</th>
                <th>Acciones</th>
              </tr>
            </thead>
            <tbody>
              {pageItems.length === 0 && (
                <tr>
                  <td colSpan={9} className="py-4 text-center text-content-muted">
                    No hay animales registrados
                  </td>
                </tr>
              )}
              {pageItems.map((a) => (
                <Fragment key={a.id}>
                  <tr data-testid="ceba-animal-row">
                    <td>
                      <TableCheckbox
                        aria-label={`Seleccionar ${animalCode(a)}`}
                        checked={selected.has(a.id)}
                        onChange={() =>
                          setSelected((s) => {
                            const next = new Set(s);
                            if (next.has(a.id)) next.delete(a.id);
                            else next.add(a.id);
                            return next;
                          })
                        }
                      />
                    </td>
                    <td>
                      <button
                        type="button"
                        className="font-medium underline-offset-2 hover:underline"
                        onClick={() => setExpanded((e) => (e === a.id ? null : a.id))}
                      >
                        {animalCode(a)}
                        {a.tag_number && a.chip_code ? ` (${a.chip_code})` : ''}
                      </button>
                    </td>
                    <td>{a.animal_type === 'vacuno' ? 'Vacuno' : 'Búfalo'}</td>
                    <td>{capitalized(a.category)}</td>
                    <td>{a.current_lote || '-'}</td>
                    <td>{Math.round(a.current_weight || a.entry_weight || 0)} kg</td>
                    <td className={TONE_CLASS[gdpTone(a.gdp)]}>{(a.gdp ?? 0).toFixed(3)} kg/d</td>
                    <td>{a.days_in_ceba ?? 0}</td>
                    <td className="flex gap-1">
                      <button
                        type="button"
                        title="Registrar Peso"
                        aria-label="Registrar Peso"
                        onClick={() => setDialog({ kind: 'weighing', animalId: a.id })}
                      >
                        <Scale size={14} />
                      </button>
                      <button
                        type="button"
                        title="Editar animal"
                        aria-label="Editar animal"
                        onClick={() => setDialog({ kind: 'animal', animal: a })}
                      >
                        <Edit size={14} />
                      </button>
                      <button
                        type="button"
                        title="Eliminar animal"
                        aria-label="Eliminar animal"
                        onClick={() => void deleteOne(a)}
                      >
                        <Trash2 size={14} />
                      </button>
                    </td>
                  </tr>
                  {expanded === a.id && (
                    <tr>
                      <td colSpan={9}>
                        <CebaAnimalDetail animal={a} />
                      </td>
                    </tr>
                  )}
                </Fragment>
              ))}
            </tbody>
          </table>
        </ScrollTable>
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
      </section>

      {dialog?.kind === 'animal' && (
        <CebaAnimalForm
          animal={dialog.animal}
          lotes={lotes}
          onClose={() => setDialog(null)}
          onSave={async (record) => {
            if (saving.current) return;
            saving.current = true;
            try {
              await saveCebaAnimal(record);
              await afterWrite('Animal guardado');
            } catch (error) {
              console.error('Error saving animal:', error);
              toast.error(failureText(error, 'Error al guardar animal'));
            } finally {
              saving.current = false;
            }
          }}
        />
      )}
      {dialog?.kind === 'weighing' && (
        <CebaWeighingForm
          animalId={dialog.animalId}
          onClose={() => setDialog(null)}
          onSave={async (weighing) => {
            try {
              await saveCebaWeighing(weighing);
              await afterWrite('Pesaje registrado');
            } catch (error) {
              console.error('Error saving weighing:', error);
              toast.error(failureText(error, 'Error al registrar pesaje'));
            }
          }}
        />
      )}
      {dialog?.kind === 'mass' && (
        <CebaMassWeighingForm
          loteName={dialog.lote}
          animals={activeOf(dialog.lote)}
          onClose={() => setDialog(null)}
          onSave={async (weighings) => {
            const result = await saveBulkCebaWeighings(weighings);
            if (result.errors > 0) {
              // Nothing was stored: the dialog stays open with every weight typed.
              toast.error(`${result.saved} pesajes guardados. ${result.errors} con error.`);
              return;
            }
            await afterWrite(`${result.saved} pesajes registrados`);
          }}
        />
      )}
      {dialog?.kind === 'move' && (
        <CebaMoveAnimalsForm
          fromLote={dialog.lote}
          animals={activeOf(dialog.lote)}
          lotes={lotes}
          onClose={() => setDialog(null)}
          onSave={async (ids, destination, date, reason) => {
            try {
              await moveCebaAnimals(ids, dialog.lote, destination, date, reason);
              await afterWrite(`${ids.length} animales movidos a ${destination || 'sin lote'}`);
            } catch (error) {
              console.error('Error moving animals:', error);
              toast.error(failureText(error, 'Error al mover animales'));
            }
          }}
        />
      )}
      {dialog?.kind === 'report' && (
        <CebaReportDialog animals={filtered} lotes={lotes} onClose={() => setDialog(null)} />
      )}
      {dialog?.kind === 'exit' && (
        <CebaLotExitForm
          loteName={dialog.lote}
          animals={activeOf(dialog.lote)}
          onClose={() => setDialog(null)}
          onSave={async (exits, sale) => {
            try {
              await registerCebaExit(exits, sale);
              const word = exits[0]?.status === 'vendido' ? 'vendidos' : 'muertos';
              await afterWrite(`${exits.length} animales registrados como ${word}`);
            } catch (error) {
              console.error('Error registering exit:', error);
              toast.error(failureText(error, 'Error al registrar salida'));
            }
          }}
        />
      )}
      {dialog?.kind === 'lote' && (
        <CebaLoteForm
          lote={dialog.lote}
          onClose={() => setDialog(null)}
          onSave={async (lote) => {
            try {
              await saveCebaLote(lote);
              await afterWrite('Lote guardado');
            } catch (error) {
              console.error('Error saving lote:', error);
              toast.error('Error al guardar lote');
            }
          }}
        />
      )}
      {dialog?.kind === 'bulk' && (
        <CebaBulkEntryForm
          lotes={lotes}
          animals={animals}
          onClose={() => setDialog(null)}
          onSave={async (list) => {
            const result = await saveBulkCebaAnimals(list);
            await load();
            if (result.errors > 0) {
              // The refused rows stay in the dialog to be mended and sent again.
              toast.error(`${result.saved} animales guardados. ${result.errors} con error.`);
            } else {
              setDialog(null);
              toast.success(`${result.saved} animales guardados`);
            }
            return result;
          }}
        />
      )}
      <ConfirmModal {...confirmState} />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}

export default CebaModule;
