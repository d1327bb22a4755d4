import { MissingRate } from '@/platform/rates/MissingRate';
import type { BuyerRanking } from '../services/buyerTypes';
import { trancheSummary } from '../services/buyerRanking';

interface Props {
  rank: number;
  entry: BuyerRanking;
  bestTotal: number;
  open: boolean;
  onToggle: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

const grouping = new Intl.NumberFormat(undefined, { maximumFractionDigits: 0 });

/** A price per litre, or "—" and the rate its terms lack. */
const perLitre = (value: number | null, entry: BuyerRanking) =>
  value === null ? <MissingRate rate={entry.sinTasa ?? 'BCV'} /> : `$${value.toFixed(3)}`;

/** One buyer in the ranking; opened, it shows how it compares with the best and its terms. */
export function BuyerCard({ rank, entry, bestTotal, open, onToggle, onEdit, onDelete }: Props) {
  const known = entry.totalEst !== null;
  const best = rank === 1 && known;
  const share = bestTotal > 0 && entry.totalEst !== null ? (entry.totalEst / bestTotal) * 100 : 0;
  return (
    <div
      role="button"
      tabIndex={0}
      aria-expanded={open}
      aria-label={`Comprador ${entry.name}`}
      className={`cursor-pointer rounded-xl border p-3 text-content ${
        best ? 'border-semantic-success/50 bg-semantic-success/10' : 'border-edge bg-surface-input'
      }`}
      onClick={onToggle}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && e.target === e.currentTarget) onToggle();
      }}
    >
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">
          <p className="flex items-center gap-2 text-sm font-semibold">
            <span className="text-content-muted">#{rank}</span>
            <span className="truncate">{entry.name}</span>
            {best && (
              <span className="rounded-full bg-semantic-success px-2 py-0.5 text-[10px] font-bold text-white">
                MEJOR OPCIÓN
              </span>
            )}
          </p>
          {!open && <p className="text-xs text-content-muted">Promedio: {perLitre(entry.avgPrice, entry)}</p>}
        </div>
        <div className="text-right">
          <p className={`text-base font-bold ${best ? 'text-semantic-success' : ''}`}>
            {entry.totalEst === null ? (
              <MissingRate rate={entry.sinTasa ?? 'BCV'} />
            ) : (
              `$${grouping.format(entry.totalEst)}`
            )}
          </p>
          {!best && entry.totalEst !== null && (
            <p className="text-xs text-semantic-danger">-${(bestTotal - entry.totalEst).toFixed(0)}</p>
          )}
        </div>
      </div>
      {open && (
        <div className="mt-3 space-y-3">
          <div>
            <p className="flex justify-between text-xs text-content-muted">
              <span>Rendimiento vs Mejor</span>
              <span>{known ? `${share.toFixed(1)}%` : '—'}</span>
            </p>
            <div className="mt-1 h-1.5 rounded-full bg-surface-hover">
              <div
                className="h-1.5 rounded-full bg-accent"
                style={{ width: `${Math.min(100, Math.max(0, share))}%` }}
              />
            </div>
          </div>
          <div className="grid grid-cols-2 gap-2 text-xs">
            <div className="rounded-lg border border-edge p-2">
              <p className="text-content-muted">Vaca Real</p>
              <p className="font-semibold">{perLitre(entry.valVaca, entry)}</p>
              <p className="text-content-muted">{trancheSummary(entry.buyer.vaca)}</p>
            </div>
            <div className="rounded-lg border border-edge p-2">
              <p className="text-content-muted">Búfala Real</p>
              <p className="font-semibold">{perLitre(entry.valBufala, entry)}</p>
              <p className="text-content-muted">{trancheSummary(entry.buyer.bufala)}</p>
            </div>
          </div>
          <div className="flex gap-2">
            <button
              type="button"
              className="flex-1 rounded-lg border border-edge py-1 text-xs hover:bg-surface-hover"
              onClick={(e) => {
                e.stopPropagation();
                onEdit();
              }}
            >
              ✏️ Editar
            </button>
            <button
              type="button"
              className="flex-1 rounded-lg border border-semantic-danger/40 py-1 text-xs text-semantic-danger hover:bg-semantic-danger/10"
              onClick={(e) => {
                e.stopPropagation();
                onDelete();
              }}
            >
              🗑️ Eliminar
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
