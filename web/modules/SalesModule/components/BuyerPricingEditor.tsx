import { useState } from 'react';
import { X } from 'lucide-react';
import { TRANCHE_KINDS, defaultTranche, type BuyerEntry, type BuyerPricing } from '../services/buyerTypes';
import { MilkKindIcon } from './MilkKindIcon';

interface Props {
  name: string;
  entry: BuyerEntry;
  /** Resolves once stored; the editor stays with the edited rules when it rejects. */
  onSave: (entry: BuyerEntry) => Promise<void>;
}

const readNumber = (text: string) => {
  const n = Number.parseFloat(text);
  return Number.isFinite(n) ? n : 0;
};

/** A price per litre is not negative: the database refuses it too, in the same words. */
const NEGATIVE_PRICE = 'El precio del tramo no puede ser negativo.';

/** The price rules of one buyer for cow and buffalo milk. */
export function BuyerPricingEditor({ name, entry, onSave }: Props) {
  const [draft, setDraft] = useState<BuyerEntry>(() => ({
    vaca: [...entry.vaca],
    bufala: [...entry.bufala],
  }));
  const [saving, setSaving] = useState(false);

  const change = (kind: keyof BuyerEntry, list: BuyerPricing[]) => setDraft((d) => ({ ...d, [kind]: list }));
  const refused = [...draft.vaca, ...draft.bufala].some((t) => t.precio < 0);

  const section = (kind: keyof BuyerEntry, title: string) => {
    const list = draft[kind];
    return (
      <div className="space-y-2" aria-label={title} role="group">
        <div className="flex items-center justify-between text-xs font-semibold text-content">
          <span className="flex items-center gap-1">
            <MilkKindIcon kind={kind} /> {title}
          </span>
          <button
            type="button"
            className="text-accent hover:underline"
            onClick={() => change(kind, [...list, defaultTranche()])}
          >
            + Agregar Tramo
          </button>
        </div>
        {list.length === 0 && <p className="text-xs text-content-muted">Sin precio definido</p>}
        {list.map((tranche, i) => {
          const set = (patch: Partial<BuyerPricing>) =>
            change(
              kind,
              list.map((t, j) => (j === i ? { ...t, ...patch } : t)),
            );
          return (
            <div key={i}>
              <div className="flex items-center gap-2">
                <select
                  aria-label="Tipo de pago"
                  className="flex-1 rounded-md border border-edge bg-surface-input px-1 py-1 text-xs text-content"
                  value={tranche.tipo}
                  onChange={(e) => set({ tipo: e.target.value })}
                >
                  {TRANCHE_KINDS.map((k) => (
                    <option key={k} value={k}>
                      {k}
                    </option>
                  ))}
                </select>
                <input
                  type="number"
                  step="0.01"
                  placeholder="Precio"
                  aria-label="Precio"
                  className="w-24 rounded-md border border-edge bg-surface-input px-1 py-1 text-xs text-content"
                  value={String(tranche.precio)}
                  onChange={(e) => set({ precio: readNumber(e.target.value) })}
                />
                <input
                  type="number"
                  placeholder="%"
                  aria-label="Porcentaje"
                  className="w-16 rounded-md border border-edge bg-surface-input px-1 py-1 text-xs text-content"
                  value={String(tranche.porcentaje)}
                  onChange={(e) => set({ porcentaje: readNumber(e.target.value) })}
                />
                <span className="text-xs text-content-muted">%</span>
                <button
                  type="button"
                  aria-label="Quitar tramo"
                  className="text-content-muted hover:text-semantic-danger"
                  onClick={() =>
                    change(
                      kind,
                      list.filter((_, j) => j !== i),
                    )
                  }
                >
                  <X size={14} />
                </button>
              </div>
              {tranche.precio < 0 && (
                <p role="alert" className="text-xs text-semantic-danger">
                  {NEGATIVE_PRICE}
                </p>
              )}
            </div>
          );
        })}
      </div>
    );
  };

  return (
    <div className="space-y-3 rounded-xl border border-accent/40 bg-surface-input p-3">
      <h3 className="text-sm font-semibold text-content">✏️ Editar Contrato: {name}</h3>
      {section('vaca', 'Vaca (Pricing)')}
      {section('bufala', 'Búfala (Pricing)')}
      <button
        type="button"
        disabled={saving}
        className="w-full rounded-lg bg-accent py-1.5 text-sm font-medium text-white disabled:opacity-60"
        onClick={async () => {
          if (refused) return;
          setSaving(true);
          try {
            await onSave(draft);
          } catch {
            // The dialog has told the user; the edited rules stay for another try.
          } finally {
            setSaving(false);
          }
        }}
      >
        Guardar
      </button>
    </div>
  );
}
