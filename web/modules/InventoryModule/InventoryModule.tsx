import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ArrowLeftRight, Layers, LogOut, UserPlus } from 'lucide-react';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { BulkLoteAssignModal } from '@/core/lotes/BulkLoteAssignModal';
import { ConfirmModal } from '@/ui/notices/ConfirmModal';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { ToastContainer } from '@/ui/notices/ToastContainer';
import { useConfirm } from '@/ui/notices/useConfirm';
import { useToast } from '@/ui/notices/useToast';
import { useTheme } from '@/ui/theme/useTheme';
import { loadBirths, type BirthRecord } from '@/modules/GenealogyModule';
import { BirthsTab } from './births/BirthsTab';
import { MovementsTab, type ScreenNotices } from './components/MovementsTab';
import { StockSummary } from './components/StockSummary';
import { BulkAnimalEntryModal } from './components/BulkAnimalEntryModal';
import { AnimalExitModal } from './components/AnimalExitModal';
import { TransferAnimalModal } from './components/TransferAnimalModal';
import { entryCompletionToast, exitCompletionToast } from './services/movementsTab';
import { loadInventoryMovements } from './services/inventoryService';
import { computeInventoryStock } from './services/inventoryStock';
import { useInventoryOwners } from './services/inventoryOwners';
import type { InventoryMovementRecord } from './services/inventoryTypes';

type Tab = 'movements' | 'births';

const actionButton =
  'flex items-center gap-2 rounded-lg border border-edge px-3 py-2 text-sm hover:bg-surface-hover';
type Dialog = 'entry' | 'exit' | 'lotes' | 'transfer' | null;

/** The herd inventory: stock by lot and owner, the ledger and the births. */
export function InventoryModule() {
  const [movements, setMovements] = useState<InventoryMovementRecord[]>([]);
  const [births, setBirths] = useState<BirthRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState<unknown>(null);
  const [tab, setTab] = useState<Tab>('movements');
  const [dialog, setDialog] = useState<Dialog>(null);
  const toast = useToast();
  const { addToast } = toast;
  const { confirm, state: confirmState } = useConfirm();
  const { theme } = useTheme();
  const { haciendas } = useHacienda();
  const { openFicha } = useAnimalFicha();
  const apart = theme === 'aurora' || theme === 'nothing' || theme === 'notion';
  const generation = useRef(0);
  // The dialogs match typed owners against this list; a reload follows every write, so an owner
  // entered a moment ago is matched at once rather than after the list's cache goes stale.
  const { refresh: refreshOwners } = useInventoryOwners();

  const reload = useCallback(async () => {
    const mine = ++generation.current;
    setLoading(true);
    setFailed(null);
    refreshOwners();
    try {
      const [loadedMovements, loadedBirths] = await Promise.all([loadInventoryMovements(), loadBirths()]);
      if (mine !== generation.current) return;
      setMovements(loadedMovements);
      setBirths(loadedBirths);
    } catch (error) {
      if (mine !== generation.current) return;
      setFailed(error ?? new Error());
    } finally {
      if (mine === generation.current) setLoading(false);
    }
  }, [refreshOwners]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const stock = useMemo(() => computeInventoryStock(movements), [movements]);
  const notices: ScreenNotices = useMemo(
    () => ({
      success: (message: string) => addToast(message, 'success'),
      error: (message: string) => addToast(message, 'error'),
      confirm,
    }),
    [addToast, confirm],
  );
  const finish = () => {
    setDialog(null);
    void reload();
  };

  const tabButton = (id: Tab, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      data-tutorial={id === 'movements' ? 'inventory-movements-tab' : 'inventory-births-tab'}
      onClick={() => setTab(id)}
      className={`px-4 py-1.5 text-sm font-medium ${apart ? 'rounded-lg border border-edge' : ''} ${
        tab === id ? 'bg-accent text-white' : 'text-content-dim hover:bg-surface-hover'
      }`}
    >
      {label}
    </button>
  );

  return (
    <div className="space-y-5 p-4 text-content md:p-6">
      {loading ? (
        <div className="flex justify-center py-24" role="status" aria-label="Cargando inventario">
          <div className="h-10 w-10 animate-spin rounded-full border-4 border-accent border-t-transparent" />
        </div>
      ) : failed != null ? (
        <LoadFailure title="No se pudo cargar el inventario" failure={failed} onRetry={reload} />
      ) : (
        <>
          <header>
            <h1 className="text-2xl font-bold">Inventario</h1>
            <p className="hidden text-sm text-content-muted sm:block">Control de stock y nacimientos.</p>
          </header>
          <div
            role="tablist"
            className={apart ? 'flex gap-2' : 'inline-flex overflow-hidden rounded-lg border border-edge'}
          >
            {tabButton('movements', 'Movimientos')}
            {tabButton('births', 'Nacimientos')}
          </div>
          <div className="flex flex-wrap gap-2">
            <button
              type="button"
              className="flex items-center gap-2 rounded-lg bg-accent px-3 py-2 text-sm font-semibold text-white"
              onClick={() => setDialog('entry')}
            >
              <UserPlus size={16} /> Registrar animales
            </button>
            <button type="button" className={actionButton} onClick={() => setDialog('exit')}>
              <LogOut size={16} /> Registrar salida
            </button>
            <button type="button" className={actionButton} onClick={() => setDialog('lotes')}>
              <Layers size={16} /> Mover de lote
            </button>
            {haciendas.length > 1 && (
              <button type="button" className={actionButton} onClick={() => setDialog('transfer')}>
                <ArrowLeftRight size={16} /> Transferir a otra finca
              </button>
            )}
          </div>
          <StockSummary stock={stock} />
          {tab === 'movements' ? (
            <MovementsTab
              movements={movements}
              births={births}
              onUpdate={() => void reload()}
              notices={notices}
            />
          ) : (
            <BirthsTab births={births} onUpdate={() => void reload()} notices={notices} />
          )}
          <BulkAnimalEntryModal
            isOpen={dialog === 'entry'}
            onClose={() => setDialog(null)}
            onComplete={(ids, counted) => {
              finish();
              const said = entryCompletionToast(ids, counted);
              addToast(said.message, said.type);
              if (!(counted && counted > 0) && ids.length === 1) openFicha(ids[0]);
            }}
          />
          <AnimalExitModal
            isOpen={dialog === 'exit'}
            onClose={() => setDialog(null)}
            onComplete={(count, exitType) => {
              finish();
              const said = exitCompletionToast(count, exitType);
              addToast(said.message, said.type);
            }}
          />
          <TransferAnimalModal
            isOpen={dialog === 'transfer'}
            onClose={() => setDialog(null)}
            onComplete={finish}
          />
          <BulkLoteAssignModal
            isOpen={dialog === 'lotes'}
            onClose={() => setDialog(null)}
            onComplete={() => {
              finish();
              addToast('Animales reasignados de lote', 'success');
            }}
          />
        </>
      )}
      <ConfirmModal {...confirmState} />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}

export default InventoryModule;
