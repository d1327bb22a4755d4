import { motion } from 'framer-motion';
import { Pencil, Trash2 } from 'lucide-react';
import { NEUTRAL_SHELF_COLOR, resolveShelfColor } from '../services/supplyCatalog';
import type { Supply, SupplyShelf } from '../services/supplyTypes';
import { SupplyCard } from './SupplyCard';

interface Props {
  shelves: SupplyShelf[];
  items: Supply[];
  onEditShelf: (shelf: SupplyShelf) => void;
  onDeleteShelf: (shelf: SupplyShelf) => void;
  onEditItem: (item: Supply) => void;
  onDeleteItem: (item: Supply) => void;
  onStockIn: (item: Supply) => void;
  onStockOut: (item: Supply) => void;
}

const GRID = 'grid grid-cols-2 gap-3 md:grid-cols-4 lg:grid-cols-5 xl:grid-cols-6';

/** The shelves with their shown items, then the items without a shelf. */
export function SupplyShelfList({ shelves, items, onEditShelf, onDeleteShelf, ...actions }: Props) {
  const cardActions = {
    onEdit: actions.onEditItem,
    onDelete: actions.onDeleteItem,
    onStockIn: actions.onStockIn,
    onStockOut: actions.onStockOut,
  };
  const unclassified = items.filter((i) => !i.shelf_id);
  return (
    <div className="space-y-6">
      {shelves.map((shelf) => {
        const color = resolveShelfColor(shelf.color);
        const shown = items.filter((i) => i.shelf_id === shelf.id);
        return (
          <motion.section
            key={shelf.id}
            data-testid="supply-shelf"
            aria-label={shelf.label}
            initial={{ opacity: 0, y: 20 }}
            animate={{ opacity: 1, y: 0 }}
            className="glass-card-static p-4"
          >
            <div className={`mb-3 flex items-center justify-between rounded-lg px-3 py-2 ${color.band}`}>
              <h3 className="font-bold uppercase tracking-wide text-content">
                {shelf.label} <span className="text-sm font-normal">({shown.length})</span>
              </h3>
              <div className="flex gap-1">
                <button
                  type="button"
                  aria-label="Editar Estante"
                  title="Editar Estante"
                  onClick={() => onEditShelf(shelf)}
                  className="rounded-md p-1.5 text-content-dim hover:bg-surface-hover"
                >
                  <Pencil size={14} />
                </button>
                <button
                  type="button"
                  aria-label="Eliminar Estante"
                  title="Eliminar Estante"
                  onClick={() => onDeleteShelf(shelf)}
                  className="rounded-md p-1.5 text-semantic-danger hover:bg-surface-hover"
                >
                  <Trash2 size={14} />
                </button>
              </div>
            </div>
            {shown.length === 0 ? (
              <div className="rounded-xl border-2 border-dashed border-edge p-6 text-center text-sm text-content-dim">
                <p className="font-semibold">Sección Vacía</p>
                <p>Añade productos a esta estantería usando el botón "Nuevo Producto"</p>
              </div>
            ) : (
              <div className={GRID}>
                {shown.map((item) => (
                  <SupplyCard key={item.id} item={item} color={shelf.color ? color : null} {...cardActions} />
                ))}
              </div>
            )}
          </motion.section>
        );
      })}
      {unclassified.length > 0 && (
        <motion.section
          data-testid="supply-unclassified"
          aria-label="Sin Clasificar"
          initial={{ opacity: 0, y: 20 }}
          animate={{ opacity: 1, y: 0 }}
          className="glass-card-static p-4"
        >
          <div className={`mb-3 rounded-lg px-3 py-2 ${NEUTRAL_SHELF_COLOR.band}`}>
            <h3 className="font-bold text-content">
              📦 Sin Clasificar <span className="text-sm font-normal">({unclassified.length})</span>
            </h3>
          </div>
          <div className={GRID}>
            {unclassified.map((item) => (
              <SupplyCard key={item.id} item={item} color={NEUTRAL_SHELF_COLOR} {...cardActions} />
            ))}
          </div>
        </motion.section>
      )}
    </div>
  );
}
