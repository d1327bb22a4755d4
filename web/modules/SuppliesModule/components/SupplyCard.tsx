import { motion } from 'framer-motion';
import { Minus, Plus, Trash2, TriangleAlert } from 'lucide-react';
import {
  categoryCardClass,
  isEmptyStock,
  isLowStock,
  resolveSupplyImage,
  type ShelfColor,
} from '../services/supplyCatalog';
import type { Supply } from '../services/supplyTypes';

interface Props {
  item: Supply;
  /** The palette entry of its shelf; none when the shelf's colour text is empty. */
  color: ShelfColor | null;
  onEdit: (item: Supply) => void;
  onDelete: (item: Supply) => void;
  onStockIn: (item: Supply) => void;
  onStockOut: (item: Supply) => void;
}

/** One item of the store: picture, name and stock, with quick buttons on hover. */
export function SupplyCard({ item, color, onEdit, onDelete, onStockIn, onStockOut }: Props) {
  const empty = isEmptyStock(item);
  const low = isLowStock(item);
  const look = color ? `${color.card} text-content` : categoryCardClass(item.category);
  const stop = (action: (item: Supply) => void) => (e: React.MouseEvent) => {
    e.stopPropagation();
    action(item);
  };
  return (
    <motion.div
      role="button"
      tabIndex={0}
      data-testid="supply-card"
      aria-label={item.name}
      whileHover={{ scale: 1.02, y: -4 }}
      onClick={() => onEdit(item)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') onEdit(item);
      }}
      className={`group relative flex cursor-pointer flex-col items-center gap-2 rounded-xl border p-3 text-center ${look}`}
    >
      {low && (
        <span className="absolute right-2 top-2 animate-pulse text-semantic-warning" title="Stock Bajo">
          <TriangleAlert size={16} aria-label="Stock Bajo" />
        </span>
      )}
      <span
        className={`flex h-14 w-14 items-center justify-center rounded-full ${color ? color.swatch : 'bg-content-muted'} ${empty ? 'opacity-40 grayscale' : ''}`}
      >
        <img src={resolveSupplyImage(item)} alt="" className="h-9 w-9" />
      </span>
      <span className={`line-clamp-2 text-sm font-semibold ${empty ? 'opacity-50' : ''}`}>{item.name}</span>
      <span className={`flex items-baseline gap-1 ${empty ? 'opacity-50' : ''}`}>
        <span className="text-2xl font-bold" data-testid="supply-quantity">
          {item.quantity}
        </span>
        <span className="text-xs uppercase text-content-dim">{item.unit}</span>
      </span>
      <button
        type="button"
        aria-label="Eliminar insumo"
        title="Eliminar insumo"
        onClick={stop(onDelete)}
        className="absolute left-2 top-2 rounded-md p-1 text-semantic-danger opacity-0 transition group-hover:opacity-100 focus:opacity-100"
      >
        <Trash2 size={14} />
      </button>
      <div className="flex w-full justify-between opacity-0 transition group-hover:opacity-100 focus-within:opacity-100">
        <button
          type="button"
          aria-label="Consumir / Salida"
          title="Consumir / Salida"
          disabled={empty}
          onClick={stop(onStockOut)}
          className="rounded-md bg-semantic-danger/20 p-1 text-semantic-danger disabled:cursor-not-allowed disabled:opacity-40"
        >
          <Minus size={14} />
        </button>
        <button
          type="button"
          aria-label="Comprar / Entrada"
          title="Comprar / Entrada"
          onClick={stop(onStockIn)}
          className="rounded-md bg-semantic-success/20 p-1 text-semantic-success"
        >
          <Plus size={14} />
        </button>
      </div>
    </motion.div>
  );
}
