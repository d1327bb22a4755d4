import { useState } from 'react';
import { ChevronDown, ChevronRight } from 'lucide-react';
import { gdpTone, type CebaLotSummary, type GdpTone } from '../services/cebaScreenRules';

export const TONE_CLASS: Record<GdpTone, string> = {
  success: 'text-semantic-success',
  warning: 'text-semantic-warning',
  danger: 'text-semantic-danger',
};

interface Props {
  cards: readonly CebaLotSummary[];
  unassigned: number;
  onNewLote: () => void;
  onMassWeighing: (name: string) => void;
  onMove: (name: string) => void;
  onExit: (name: string) => void;
  onEdit: (card: CebaLotSummary) => void;
  onDelete: (card: CebaLotSummary) => void;
}

/** One card per lot with its figures and actions, and the count of animals without a lot. */
export function CebaLotesPanel({
  cards,
  unassigned,
  onNewLote,
  onMassWeighing,
  onMove,
  onExit,
  onEdit,
  onDelete,
}: Props) {
  const [open, setOpen] = useState(true);
  return (
    <section className="glass-card-static p-4" data-testid="ceba-lotes-panel">
      <div className="flex items-center justify-between">
        <button
          type="button"
          className="flex items-center gap-2 font-semibold"
          onClick={() => setOpen((o) => !o)}
        >
          {open ? <ChevronDown size={16} /> : <ChevronRight size={16} />}
          Lotes{' '}
          <span className="text-xs font-normal text-content-muted">
            ({cards.length} lotes, {unassigned} sin asignar)
          </span>
        </button>
        <button type="button" className="btn btn-primary" onClick={onNewLote}>
          + Nuevo Lote
        </button>
      </div>
      {open && (
        <div className="mt-3 grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
          {cards.length === 0 && unassigned === 0 && (
            <p className="text-sm text-content-muted">
              No hay lotes creados. Haz clic en &quot;+ Nuevo Lote&quot; para comenzar.
            </p>
          )}
          {cards.map((card) => (
            <article
              key={card.name}
              className="rounded-lg border border-edge p-3"
              data-testid="ceba-lote-card"
              data-lote={card.name}
            >
              <header className="flex items-baseline justify-between">
                <h3 className="font-semibold">{card.name}</h3>
                <span className="text-sm" data-testid="ceba-lote-count">
                  {card.count}
                </span>
              </header>
              {card.owner && <p className="text-xs text-content-muted">{card.owner}</p>}
              <p className="text-xs">
                <span className={TONE_CLASS[gdpTone(card.avgGDP)]}>GDP: {card.avgGDP} kg/d</span> · Días:{' '}
                {card.avgDays} · Peso: {card.avgWeight} kg
              </p>
              <div className="mt-2 flex flex-wrap gap-1">
                <button
                  type="button"
                  className="btn btn-ghost text-xs"
                  onClick={() => onMassWeighing(card.name)}
                >
                  Pesaje Masivo
                </button>
                <button type="button" className="btn btn-ghost text-xs" onClick={() => onMove(card.name)}>
                  Mover al Lote
                </button>
                <button type="button" className="btn btn-ghost text-xs" onClick={() => onExit(card.name)}>
                  Registrar Salida
                </button>
                {card.loteInfo && (
                  <>
                    <button type="button" className="btn btn-ghost text-xs" onClick={() => onEdit(card)}>
                      Editar lote
                    </button>
                    <button
                      type="button"
                      className="btn btn-ghost text-xs text-semantic-danger"
                      onClick={() => onDelete(card)}
                    >
                      Eliminar lote
                    </button>
                  </>
                )}
              </div>
            </article>
          ))}
          {unassigned > 0 && (
            <article className="rounded-lg border border-dashed border-edge p-3" data-testid="ceba-sin-lote">
              <h3 className="font-semibold">Sin Lote</h3>
              <p className="text-2xl">{unassigned}</p>
              <p className="text-xs text-content-muted">Animales sin asignar</p>
            </article>
          )}
        </div>
      )}
    </section>
  );
}
