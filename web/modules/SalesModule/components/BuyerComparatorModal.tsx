import { useEffect, useMemo, useRef, useState } from 'react';
import { X } from 'lucide-react';
import { formatRate } from '@/platform/rates/formatRates';
import { Modal } from '@/ui/dialogs';
import { ConfirmModal, LoadFailure, ToastContainer, useConfirm, useToast } from '@/ui/notices';
import { rankBuyers } from '../services/buyerRanking';
import { deleteBuyer, loadBuyers, saveBuyers } from '../services/buyersService';
import { defaultBuyerEntry, type BuyerEntry, type BuyerMap, type BuyerRates } from '../services/buyerTypes';
import { BuyerCard } from './BuyerCard';
import { BuyerPricingEditor } from './BuyerPricingEditor';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  rates?: BuyerRates;
  defaultLitros?: { vaca: number; bufala: number };
  onClose: () => void;
}

const readNumber = (text: string) => {
  const n = Number.parseFloat(text);
  return Number.isFinite(n) ? n : 0;
};
/** The buyers ranked by what they would pay for the farm's milk, with their terms to edit. */
export function BuyerComparatorModal({
  rates = { bcv: 0, p2p: 0, cop: 0 },
  defaultLitros = { vaca: 0, bufala: 0 },
  onClose,
}: Props) {
  const [buyers, setBuyers] = useState<BuyerMap>(new Map());
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [attempt, setAttempt] = useState(0);
  const [openName, setOpenName] = useState<string | null>(null);
  const [editing, setEditing] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [newName, setNewName] = useState('');
  const [newError, setNewError] = useState('');
  const [litrosVaca, setLitrosVaca] = useState(() => defaultLitros.vaca.toFixed(0));
  const [litrosBufala, setLitrosBufala] = useState(() => defaultLitros.bufala.toFixed(0));
  const toast = useToast();
  const { confirm, state: confirmState } = useConfirm();
  const nameField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    let live = true;
    setLoading(true);
    setFailure(null);
    loadBuyers()
      .then((map) => live && setBuyers(map))
      .catch((error) => {
        // The buyers are saved as one list: one added to a list that was never read would
        // stand in for every stored buyer, so nothing is offered until they are read.
        console.error('Failed to load buyers:', error);
        if (live) setFailure(error ?? new Error());
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [attempt]);

  useEffect(() => {
    if (adding) nameField.current?.focus();
  }, [adding]);

  const ranking = useMemo(
    () => rankBuyers(buyers, rates, { vaca: readNumber(litrosVaca), bufala: readNumber(litrosBufala) }),
    [buyers, rates, litrosVaca, litrosBufala],
  );
  const bestTotal = ranking[0]?.totalEst ?? 0;

  const saveEdit = async (name: string, entry: BuyerEntry) => {
    const next = new Map(buyers);
    next.set(name, entry);
    try {
      await saveBuyers(next);
    } catch (error) {
      console.error('Failed to save updated buyer:', error);
      toast.error(`Error al guardar los cambios: ${failureText(error)}`);
      throw error;
    }
    setBuyers(next);
    setEditing(null);
  };

  const addBuyer = async (e: React.FormEvent) => {
    e.preventDefault();
    const name = newName.trim();
    if (!name) return;
    // An existing name would lose its rules to the default ones.
    if (buyers.has(name)) return setNewError('Ya existe un comprador con ese nombre');
    const next = new Map(buyers);
    next.set(name, defaultBuyerEntry());
    try {
      await saveBuyers(next);
    } catch (error) {
      console.error('Failed to add buyer:', error);
      setNewError(`No se pudo agregar el comprador: ${failureText(error)}`);
      return;
    }
    setBuyers(next);
    setAdding(false);
    setNewName('');
    setNewError('');
  };

  const removeBuyer = async (name: string) => {
    const ok = await confirm({
      title: '¿Eliminar Comprador?',
      message: `¿Estás seguro de que deseas eliminar a "${name}" de la lista de compradores?`,
      type: 'warning',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
    });
    if (!ok) return;
    try {
      await deleteBuyer(name);
    } catch (error) {
      console.error('Failed to delete buyer:', error);
      toast.error(`Error al eliminar el comprador: ${failureText(error)}`);
      return;
    }
    setBuyers((map) => {
      const next = new Map(map);
      next.delete(name);
      return next;
    });
  };

  const litres = (label: string, value: string, set: (v: string) => void) => (
    <label className="flex-1 text-xs text-content-muted">
      {label}
      <input
        type="number"
        aria-label={label}
        className="mt-1 w-full rounded-lg border border-edge bg-surface-input px-2 py-1.5 text-sm text-content"
        value={value}
        onChange={(e) => set(e.target.value)}
      />
    </label>
  );

  return (
    <>
      <Modal
        isOpen
        onClose={onClose}
        size="lg"
        labelledBy="comparator-title"
        closeOnEsc={!confirmState.isOpen}
      >
        <div className="max-h-[85vh] space-y-4 overflow-y-auto rounded-2xl border border-edge bg-surface-card p-5 text-content">
          <header className="flex items-start justify-between">
            <div>
              <h2 id="comparator-title" className="text-lg font-semibold">
                💎 Comparador de Opciones
              </h2>
              <p className="text-xs text-content-muted">
                Calculado con Tasas: BCV {formatRate(rates.bcv)} | P2P {formatRate(rates.p2p)} | COP{' '}
                {rates.cop}
              </p>
            </div>
            <button
              type="button"
              aria-label="Cerrar"
              className="rounded-md p-1 hover:bg-surface-hover"
              onClick={onClose}
            >
              <X size={16} />
            </button>
          </header>

          <div className="flex flex-col gap-3 sm:flex-row">
            {litres('Litros Vaca (Est.)', litrosVaca, setLitrosVaca)}
            {litres('Litros Búfala (Est.)', litrosBufala, setLitrosBufala)}
          </div>

          {adding ? (
            <form onSubmit={addBuyer} className="space-y-3 rounded-xl border border-edge p-3">
              <h3 className="text-sm font-semibold">Nuevo Comprador</h3>
              <input
                ref={nameField}
                aria-label="Nombre o Razón Social"
                placeholder="Nombre o Razón Social"
                className="w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content"
                value={newName}
                onChange={(e) => {
                  setNewName(e.target.value);
                  setNewError('');
                }}
              />
              {newError && (
                <p role="alert" className="text-xs text-semantic-danger">
                  {newError}
                </p>
              )}
              <div className="flex justify-end gap-2">
                <button
                  type="button"
                  className="rounded-lg border border-edge px-3 py-1.5 text-sm"
                  onClick={() => {
                    setAdding(false);
                    setNewName('');
                    setNewError('');
                  }}
                >
                  Cancelar
                </button>
                <button
                  type="submit"
                  disabled={!newName.trim()}
                  className="rounded-lg bg-accent px-3 py-1.5 text-sm font-medium text-white disabled:opacity-50"
                >
                  Continuar al Pricing
                </button>
              </div>
            </form>
          ) : loading ? (
            <p className="py-8 text-center text-sm text-content-muted">Calculando mejores opciones...</p>
          ) : failure ? (
            <LoadFailure
              compact
              title="No se pudieron cargar los compradores"
              failure={failure}
              onRetry={() => setAttempt((n) => n + 1)}
            />
          ) : ranking.length === 0 ? (
            <div className="py-8 text-center text-sm text-content-muted">
              <p className="text-2xl">📇</p>
              <p>No hay compradores registrados.</p>
              <button
                type="button"
                className="mt-2 text-accent hover:underline"
                onClick={() => setAdding(true)}
              >
                Agregar el primero ahora
              </button>
            </div>
          ) : (
            <div className="space-y-2">
              {ranking.map((entry, i) =>
                editing === entry.name ? (
                  <BuyerPricingEditor
                    key={entry.name}
                    name={entry.name}
                    entry={entry.buyer}
                    onSave={(next) => saveEdit(entry.name, next)}
                  />
                ) : (
                  <BuyerCard
                    key={entry.name}
                    rank={i + 1}
                    entry={entry}
                    bestTotal={bestTotal}
                    open={openName === entry.name}
                    onToggle={() => setOpenName((o) => (o === entry.name ? null : entry.name))}
                    onEdit={() => setEditing(entry.name)}
                    onDelete={() => void removeBuyer(entry.name)}
                  />
                ),
              )}
            </div>
          )}

          {!adding && !loading && !failure && (
            <button
              type="button"
              className="w-full rounded-lg border border-dashed border-edge py-2 text-sm text-content-muted hover:bg-surface-hover"
              onClick={() => setAdding(true)}
            >
              + Agregar Nuevo Comprador
            </button>
          )}
        </div>
      </Modal>
      <ConfirmModal {...confirmState} />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </>
  );
}
