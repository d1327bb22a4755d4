import { Scale } from 'lucide-react';
import { useTheme } from '@/ui/theme/useTheme';
import { topLoteCards, type InventoryStock } from '../services/inventoryStock';
import { LOT_CARD_TONES, stockPicture, type CardTone } from './stockPictures';
import { OwnerStockCard } from './OwnerStockCard';

const TONE_CLASS: Record<CardTone, string> = {
  success: 'border-semantic-success/40 bg-semantic-success/15 text-semantic-success',
  warning: 'border-semantic-warning/40 bg-semantic-warning/15 text-semantic-warning',
  accent: 'border-accent/40 bg-accent/15 text-accent',
  purple: 'border-semantic-purple/40 bg-semantic-purple/15 text-semantic-purple',
  danger: 'border-semantic-danger/40 bg-semantic-danger/15 text-semantic-danger',
  neutral: 'border-edge bg-surface-card text-content',
};

interface Card {
  key: string;
  label: string;
  value: number;
  tone: CardTone;
  picture: { src: string; alt: string } | null;
}

/** The herd total, the five largest lots and one card per owner. */
export function StockSummary({ stock }: { stock: InventoryStock }) {
  const { theme } = useTheme();
  const plain = theme === 'aurora' || theme === 'nothing' || theme === 'notion';
  const cards: Card[] = [
    { key: 'Total', label: 'Total', value: stock.totalAnimals, tone: 'neutral', picture: null },
    ...topLoteCards(stock.stock).map((card, i) => ({
      key: card.lote,
      label: card.label,
      value: card.count,
      tone: LOT_CARD_TONES[i],
      picture: stockPicture(card.lote),
    })),
  ];

  return (
    <div className="space-y-4">
      <div
        data-testid="stock-cards"
        className={
          plain
            ? 'grid grid-cols-3 gap-2 lg:grid-cols-6'
            : 'grid grid-cols-2 gap-3 sm:grid-cols-3 lg:grid-cols-6'
        }
      >
        {cards.map((card) =>
          plain ? (
            <div
              key={card.key}
              data-testid="stock-card"
              className="rounded-lg border border-edge bg-surface-card p-3"
              title={card.key}
            >
              <div className="text-xl font-bold text-content">{card.value}</div>
              <div className="break-words text-xs leading-tight text-content-muted">{card.label}</div>
            </div>
          ) : (
            <div
              key={card.key}
              data-testid="stock-card"
              title={card.key}
              className={`flex items-center gap-3 rounded-xl border p-3 transition-transform hover:scale-[1.03] ${TONE_CLASS[card.tone]}`}
            >
              {card.picture ? (
                <img src={card.picture.src} alt={card.picture.alt} className="h-10 w-10 shrink-0" />
              ) : (
                <Scale size={32} className="shrink-0" aria-hidden="true" />
              )}
              <div className="min-w-0">
                <div className="text-xs font-medium">{card.label}</div>
                <div className="text-2xl font-bold">{card.value}</div>
              </div>
            </div>
          ),
        )}
      </div>

      {stock.medianeria.size > 0 && (
        <section>
          <div className="mb-2 flex items-center gap-2">
            <h2 className="text-sm font-semibold text-content">Resumen por Propietario</h2>
            <span className="rounded-full bg-accent/15 px-2 py-0.5 text-xs text-accent">
              {stock.medianeria.size} Propietarios
            </span>
          </div>
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
            {[...stock.medianeria].map(([owner, ownerStock]) => (
              <OwnerStockCard key={owner} owner={owner} stock={ownerStock} />
            ))}
          </div>
        </section>
      )}
    </div>
  );
}
