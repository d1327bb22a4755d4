// The weighings of a date range, with the production alerts and the chart of daily totals.
import { useEffect, useRef, useState } from 'react';
import { AlertTriangle, Download, Pencil, Trash2 } from 'lucide-react';
import type {
  MilkAnimalDashboardRow,
  MilkDailyTotal,
  MilkRangeRecord,
  MilkWeighingRecord,
} from '../services/milkTypes';
import { calfSizeLabel } from '../services/milkTypes';
import {
  chartBars,
  displayDate,
  fallingAlertText,
  fallingAnimals,
  litersText,
} from '../services/milkScreenModel';
import { AnimalCodeLink, Button, inputClass } from './pieces';
import { ScrollTable } from '@/ui/tables';

export type HistorySpecies = 'all' | 'vacuno' | 'bufalo';
export type MilkExportMode = 'history' | 'comparison' | 'lactation' | 'aggregate';

export const MILK_EXPORT_MODES: { mode: MilkExportMode; label: string; description: string }[] = [
  {
    mode: 'history',
    label: 'Histórico de pesajes',
    description: 'Pesajes crudos con filtros (PDF/Excel/CSV/JPG)',
  },
  {
    mode: 'comparison',
    label: 'Comparativa entre fechas / ventanas',
    description: 'Día A vs día B o ventana actual vs anterior',
  },
  {
    mode: 'lactation',
    label: 'Análisis por lactancia',
    description: 'DEL, pico, persistencia, tendencia (regresión)',
  },
  {
    mode: 'aggregate',
    label: 'Resumen agregado',
    description: 'Totales por especie, lote o tamaño de becerro',
  },
];

/** "Exportar" with the four reports and the quick CSV; a click outside closes the menu. */
function ExportMenu({
  disabled,
  onExport,
  onQuickCsv,
}: {
  disabled: boolean;
  onExport: (mode: MilkExportMode) => void;
  onQuickCsv: () => void;
}) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLSpanElement>(null);
  useEffect(() => {
    if (!open) return;
    const close = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', close);
    return () => document.removeEventListener('mousedown', close);
  }, [open]);
  const pick = (run: () => void) => {
    setOpen(false);
    run();
  };
  return (
    <span ref={box} className="relative ml-auto">
      <Button disabled={disabled} onClick={() => setOpen((o) => !o)}>
        <Download size={16} /> Exportar
      </Button>
      {open && (
        <div
          role="menu"
          className="absolute right-0 z-20 mt-1 w-80 rounded-xl border border-edge bg-surface-card p-1 shadow-xl"
        >
          {MILK_EXPORT_MODES.map((m) => (
            <button
              key={m.mode}
              type="button"
              role="menuitem"
              onClick={() => pick(() => onExport(m.mode))}
              className="block w-full rounded-lg px-3 py-2 text-left hover:bg-surface-hover"
            >
              <span className="block text-sm font-medium text-content">{m.label}</span>
              <span className="block text-xs text-content-muted">{m.description}</span>
            </button>
          ))}
          <button
            type="button"
            role="menuitem"
            onClick={() => pick(onQuickCsv)}
            className="block w-full border-t border-edge px-3 py-2 text-left text-xs text-content-muted hover:bg-surface-hover"
          >
            Descarga rápida CSV (modo legacy)
          </button>
        </div>
      )}
    </span>
  );
}

export function ProductionAlert({
  dashboard,
  onOpenAnimal,
}: {
  dashboard: MilkAnimalDashboardRow[];
  onOpenAnimal: (animalId: string, code: string) => void;
}) {
  const falling = fallingAnimals(dashboard);
  if (falling.length === 0) return null;
  return (
    <div
      role="alert"
      className="rounded-xl border border-amber-500/40 bg-amber-500/10 p-3 text-sm text-content"
    >
      <p className="mb-2 flex items-center gap-2 font-medium">
        <AlertTriangle size={16} className="text-amber-500" />
        {fallingAlertText(falling.length)}
      </p>
      <div className="flex flex-wrap gap-2">
        {falling.map((row) => (
          <button
            key={row.lactation_id || row.animal_id}
            type="button"
            onClick={() => onOpenAnimal(row.animal_id, row.animal_code)}
            className="rounded-lg border border-amber-500/40 px-2 py-1 text-xs hover:bg-amber-500/20"
          >
            {row.animal_code} — {row.last_liters.toFixed(1)}L
          </button>
        ))}
      </div>
    </div>
  );
}

export function DailyTotalsChart({ totals }: { totals: MilkDailyTotal[] }) {
  if (totals.length === 0) return null;
  const bars = chartBars(totals);
  return (
    <figure className="rounded-xl border border-edge p-3">
      <figcaption className="mb-2 text-sm font-semibold text-content">Producción últimos 30 días</figcaption>
      <div className="flex h-32 items-end gap-1">
        {bars.map((bar) => (
          <div
            key={bar.date}
            title={`${displayDate(bar.date)}: ${bar.total.toFixed(1)} L`}
            data-bar={bar.date}
            className="flex-1 rounded-t bg-accent/70"
            style={{ height: `${bar.heightPercent}%` }}
          />
        ))}
      </div>
      <div className="mt-1 flex justify-between text-xs text-content-muted">
        <span>{displayDate(bars[0].date)}</span>
        <span>{displayDate(bars[bars.length - 1].date)}</span>
      </div>
    </figure>
  );
}

export function MilkHistoryTab({
  dashboard,
  totals,
  from,
  to,
  species,
  records,
  onRange,
  onSpecies,
  onOpenAnimal,
  onEdit,
  onDelete,
  onExport,
  onQuickCsv,
}: {
  dashboard: MilkAnimalDashboardRow[];
  totals: MilkDailyTotal[];
  from: string;
  to: string;
  species: HistorySpecies;
  records: MilkRangeRecord[];
  onRange: (from: string, to: string) => void;
  onSpecies: (species: HistorySpecies) => void;
  onOpenAnimal: (animalId: string, code: string) => void;
  onEdit: (record: MilkWeighingRecord) => void;
  onDelete: (recordId: string) => void;
  onExport: (mode: MilkExportMode) => void;
  onQuickCsv: () => void;
}) {
  return (
    <section className="flex flex-col gap-4 rounded-2xl border border-edge bg-surface-card p-4">
      <ProductionAlert dashboard={dashboard} onOpenAnimal={onOpenAnimal} />
      <DailyTotalsChart totals={totals} />
      <div className="flex flex-wrap items-center gap-2">
        <input
          type="date"
          aria-label="Desde"
          value={from}
          onChange={(e) => e.target.value && onRange(e.target.value, to)}
          className={`${inputClass} w-auto`}
        />
        <span>-</span>
        <input
          type="date"
          aria-label="Hasta"
          value={to}
          onChange={(e) => e.target.value && onRange(from, e.target.value)}
          className={`${inputClass} w-auto`}
        />
        <select
          aria-label="Especie"
          value={species}
          onChange={(e) => onSpecies(e.target.value as HistorySpecies)}
          className={`${inputClass} w-auto`}
        >
          <option value="all">Todos</option>
          <option value="vacuno">Vacuno</option>
          <option value="bufalo">Búfalo</option>
        </select>
        <ExportMenu disabled={records.length === 0} onExport={onExport} onQuickCsv={onQuickCsv} />
      </div>
      {records.length === 0 ? (
        <p className="py-8 text-center text-content-muted">No hay registros en el período seleccionado</p>
      ) : (
        <div>
          {/* The day and the cow's code stay in view while the row scrolls sideways. */}
          <ScrollTable fixed={2}>
            <table className="w-full text-sm">
              <thead className="text-left text-xs text-content-muted">
                <tr>
                  <th className="px-2 py-2">Fecha</th>
                  <th className="px-2 py-2">Código</th>
                  <th className="px-2 py-2">Animal</th>
                  <th className="px-2 py-2">AM (L)</th>
                  <th className="px-2 py-2">PM (L)</th>
                  <th className="px-2 py-2">Total (L)</th>
                  <th className="px-2 py-2">Becerro</th>
                  <th className="px-2 py-2">Notas</th>
                  <th className="px-2 py-2" />
                </tr>
              </thead>
              <tbody>
                {records.map((r) => (
                  <tr key={r.id} className="border-t border-edge" data-record={r.id}>
                    <td className="px-2 py-1.5">{displayDate(r.date)}</td>
                    <td className="px-2 py-1.5">
                      {r.animal_code ? (
                        <AnimalCodeLink
                          code={r.animal_code}
                          onOpen={() => onOpenAnimal(r.animal_id, r.animal_code)}
                        />
                      ) : (
                        '-'
                      )}
                    </td>
                    <td className="px-2 py-1.5">{r.animal_name || '-'}</td>
                    <td className="px-2 py-1.5">{litersText(r.am_liters)}</td>
                    <td className="px-2 py-1.5">{litersText(r.pm_liters)}</td>
                    <td className="px-2 py-1.5">{litersText(r.total_liters)}</td>
                    <td className="px-2 py-1.5">{calfSizeLabel(r.calf_size)}</td>
                    <td className="px-2 py-1.5">{r.notes}</td>
                    <td className="px-2 py-1.5 text-right">
                      <button
                        type="button"
                        title="Editar"
                        aria-label="Editar"
                        onClick={() => onEdit(r)}
                        className="mr-2 text-content-muted hover:text-accent"
                      >
                        <Pencil size={14} />
                      </button>
                      <button
                        type="button"
                        title="Eliminar"
                        aria-label="Eliminar"
                        onClick={() => onDelete(r.id)}
                        className="text-content-muted hover:text-red-500"
                      >
                        <Trash2 size={14} />
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </ScrollTable>
        </div>
      )}
    </section>
  );
}
