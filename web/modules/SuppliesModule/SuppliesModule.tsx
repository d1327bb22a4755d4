import { useCallback, useEffect, useMemo, useState } from 'react';
import { FileDown, Plus, Search, Warehouse } from 'lucide-react';
import { ConfirmModal, LoadFailure, ToastContainer, useConfirm, useToast } from '@/ui/notices';
import { failureText } from '@/ui/notices/failureText';
import { SupplyForm } from './components/SupplyForm';
import { SupplyShelfForm } from './components/SupplyShelfForm';
import { SupplyShelfList } from './components/SupplyShelfList';
import { SuppliesReportDialog } from './components/SuppliesReportDialog';
import { suppliesService } from './services/suppliesService';
import type { Supply, SupplyInput, SupplyShelf, SupplyShelfInput } from './services/supplyTypes';

type Dialog =
  | { kind: 'item'; item: Supply | null }
  | { kind: 'shelf'; shelf: SupplyShelf | null }
  | { kind: 'report' }
  | null;

/** The farm's store drawn as shelves of item cards, with quick stock buttons and the report. */
export function SuppliesModule() {
  const [items, setItems] = useState<Supply[]>([]);
  const [shelves, setShelves] = useState<SupplyShelf[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [search, setSearch] = useState('');
  const [dialog, setDialog] = useState<Dialog>(null);
  const toast = useToast();
  const { confirm, state: confirmState } = useConfirm();

  const load = useCallback(async () => {
    try {
      const data = await suppliesService.getData();
      setItems(data.supplies);
      setShelves(data.shelves);
      setFailure(null);
    } catch (error) {
      console.error('Error loading supplies:', error);
      setFailure(error ?? new Error());
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const shown = useMemo(() => {
    const needle = search.trim().toLowerCase();
    if (!needle) return items;
    return items.filter(
      (i) => i.name.toLowerCase().includes(needle) || (i.category ?? '').toLowerCase().includes(needle),
    );
  }, [items, search]);

  const stockIn = async (item: Supply) => {
    try {
      await suppliesService.updateStock(item.id, 1, 'IN', 'Compra rápida');
      await load();
    } catch (error) {
      console.error(error);
      toast.error('Error al actualizar stock');
    }
  };

  const stockOut = async (item: Supply) => {
    try {
      await suppliesService.updateStock(item.id, 1, 'OUT', 'Consumo rápido');
      await load();
    } catch (error) {
      console.error('Error al actualizar stock:', error);
      toast.error(`Error al actualizar stock: ${failureText(error)}`);
    }
  };

  const saveItem = async (item: SupplyInput, isNew: boolean) => {
    if (isNew) await suppliesService.addSupply(item);
    else await suppliesService.updateSupply(item as SupplyInput & { id: string });
    await load();
    setDialog(null);
  };

  const saveShelf = async (shelf: SupplyShelfInput) => {
    if (shelf.id) await suppliesService.updateShelf(shelf as SupplyShelfInput & { id: string });
    else await suppliesService.addShelf(shelf);
    await load();
    setDialog(null);
  };

  const deleteShelf = async (shelf: SupplyShelf) => {
    const ok = await confirm({
      title: '¿Eliminar Estantería?',
      message:
        'Esta acción eliminará la sección. Los productos que contenga quedarán sin clasificar, pero no se borrarán del inventario.',
      type: 'warning',
    });
    if (!ok) return;
    try {
      await suppliesService.deleteShelf(shelf.id);
      await load();
      toast.success('Sección eliminada');
    } catch (error) {
      console.error(error);
      toast.error('Error al eliminar sección');
    }
  };

  const deleteItem = async (item: Supply) => {
    const ok = await confirm({
      title: '¿Eliminar Producto?',
      message:
        '¿Estás seguro de que deseas eliminar este producto del inventario? Esta acción no se puede deshacer.',
      type: 'danger',
    });
    if (!ok) return;
    try {
      await suppliesService.deleteSupply(item.id);
      await load();
      toast.success('Producto eliminado');
    } catch (error) {
      console.error(error);
      toast.error('Error al eliminar producto');
    }
  };

  return (
    <div className="space-y-6">
      <div className="flex flex-wrap items-center justify-between gap-4">
        <div className="flex items-center gap-3">
          <Warehouse className="text-semantic-purple" size={28} aria-hidden="true" />
          <div>
            <h2 className="text-2xl font-bold text-content">Bodega &amp; Insumos</h2>
            {failure == null && (
              <p className="text-sm text-content-dim" data-testid="supplies-summary">
                {items.length} productos en {shelves.length} secciones
              </p>
            )}
          </div>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <label className="relative">
            <Search size={14} className="absolute left-3 top-1/2 -translate-y-1/2 text-content-muted" />
            <input
              aria-label="Buscar insumo"
              placeholder="Buscar insumo..."
              value={search}
              onChange={(e) => setSearch(e.target.value)}
              className="rounded-lg border border-edge bg-surface-input py-2 pl-8 pr-3 text-sm text-content"
            />
          </label>
          <button
            type="button"
            onClick={() => setDialog({ kind: 'report' })}
            disabled={failure != null}
            className="disabled:opacity-50 flex items-center gap-1 rounded-lg border border-edge px-3 py-2 text-sm text-content"
          >
            <FileDown size={14} /> Exportar
          </button>
          <button
            type="button"
            onClick={() => setDialog({ kind: 'shelf', shelf: null })}
            className="flex items-center gap-1 rounded-lg border border-edge px-3 py-2 text-sm text-content"
          >
            <Plus size={14} /> Nueva Sección
          </button>
          <button
            type="button"
            onClick={() => setDialog({ kind: 'item', item: null })}
            // A product goes on a shelf: the shelves must be read before one can be offered.
            disabled={failure != null}
            className="disabled:opacity-50 flex items-center gap-1 rounded-lg bg-accent px-3 py-2 text-sm font-semibold text-white"
          >
            <Plus size={14} /> Nuevo Producto
          </button>
        </div>
      </div>

      {loading ? (
        <p className="text-content-dim">Cargando bodega...</p>
      ) : failure != null ? (
        <LoadFailure title="No se pudo cargar la bodega" failure={failure} onRetry={load} />
      ) : (
        <SupplyShelfList
          shelves={shelves}
          items={shown}
          onEditShelf={(shelf) => setDialog({ kind: 'shelf', shelf })}
          onDeleteShelf={deleteShelf}
          onEditItem={(item) => setDialog({ kind: 'item', item })}
          onDeleteItem={deleteItem}
          onStockIn={stockIn}
          onStockOut={stockOut}
        />
      )}

      <SupplyForm
        isOpen={dialog?.kind === 'item'}
        item={dialog?.kind === 'item' ? dialog.item : null}
        shelves={shelves}
        onClose={() => setDialog(null)}
        onSave={saveItem}
      />
      <SupplyShelfForm
        isOpen={dialog?.kind === 'shelf'}
        shelf={dialog?.kind === 'shelf' ? dialog.shelf : null}
        onClose={() => setDialog(null)}
        onSave={saveShelf}
      />
      {dialog?.kind === 'report' && (
        <SuppliesReportDialog items={items} shelves={shelves} onClose={() => setDialog(null)} />
      )}
      <ConfirmModal {...confirmState} />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}

export default SuppliesModule;
