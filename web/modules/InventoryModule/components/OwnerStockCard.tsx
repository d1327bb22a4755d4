import { useState } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { ChevronDown } from 'lucide-react';
import cow from '../assets/cow.svg';
import buffalo from '../assets/buffalo.svg';
import { formatKg } from '../services/movementsTab';
import type { OwnerStock } from '../services/inventoryStock';
import { OWN_HERD_OWNER, ownerKinds } from './stockPictures';

const BELOW_ZERO =
  'Salen más cabezas de las que entraron. Revisa las salidas de este propietario (Datos › Revisar registros).';

/** One owner's head per lot; opens on a click. */
export function OwnerStockCard({ owner, stock }: { owner: string; stock: OwnerStock }) {
  const [open, setOpen] = useState(false);
  const own = owner === OWN_HERD_OWNER;
  const heads = [...stock.animals.values()].reduce((sum, n) => sum + n, 0);
  // A count below zero (rows kept from before the ledger refused it) is shown, flagged, never
  // hidden: a card without its figure told the farmer nothing was wrong.
  const lots = [...stock.animals].filter(([, n]) => n !== 0);
  const kinds = ownerKinds(stock.animals);
  const showKg = !own && stock.totalKg > 0;

  return (
    <div data-testid="owner-card" className="rounded-xl border border-edge bg-surface-card text-content">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        className="flex w-full items-center gap-3 p-3 text-left"
      >
        <span
          className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg font-bold text-white ${own ? 'bg-semantic-success' : 'bg-accent'}`}
        >
          {Array.from(owner)[0]}
        </span>
        <span className="min-w-0 flex-1">
          <span className="block truncate font-semibold">{owner}</span>
          <span className="block text-xs text-content-muted">
            {heads > 0 && `${heads} animales`}
            {heads < 0 && (
              <span className="text-semantic-danger" title={BELOW_ZERO}>{`${heads} animales`}</span>
            )}
            {showKg && ` • ${formatKg(stock.totalKg)} kg`}
          </span>
        </span>
        <ChevronDown
          size={16}
          aria-hidden="true"
          className="shrink-0 transition-transform"
          style={{ transform: open ? 'rotate(180deg)' : undefined }}
        />
      </button>
      <AnimatePresence initial={false}>
        {open && (
          <motion.div
            initial={{ height: 0, opacity: 0 }}
            animate={{ height: 'auto', opacity: 1 }}
            exit={{ height: 0, opacity: 0 }}
            transition={{ duration: 0.2 }}
            className="overflow-hidden"
          >
            <div className="space-y-2 border-t border-edge p-3 text-sm">
              {(kinds.vacuno || kinds.bufalo) && (
                <div className="flex gap-2">
                  {kinds.vacuno && (
                    <span className="flex items-center gap-1 rounded-full bg-accent/15 px-2 py-0.5 text-xs">
                      <img src={cow} alt="" width={12} height={12} /> Vacuno
                    </span>
                  )}
                  {kinds.bufalo && (
                    <span className="flex items-center gap-1 rounded-full bg-accent/15 px-2 py-0.5 text-xs">
                      <img src={buffalo} alt="" width={12} height={12} /> Búfalo
                    </span>
                  )}
                </div>
              )}
              {lots.length === 0 ? (
                <p className="text-content-muted">Sin animales activos</p>
              ) : (
                <ul>
                  {lots.map(([lote, n]) => (
                    <li
                      key={lote}
                      className={`flex justify-between gap-2 ${n < 0 ? 'text-semantic-danger' : ''}`}
                      title={n < 0 ? BELOW_ZERO : undefined}
                    >
                      <span className="truncate">{lote}</span>
                      <span className="font-mono">{n}</span>
                    </li>
                  ))}
                </ul>
              )}
              {showKg && (
                <div className="flex justify-between border-t border-edge pt-2 text-xs text-content-muted">
                  <span>Peso Total en Finca</span>
                  <span>{formatKg(stock.totalKg)} kg</span>
                </div>
              )}
            </div>
          </motion.div>
        )}
      </AnimatePresence>
    </div>
  );
}
