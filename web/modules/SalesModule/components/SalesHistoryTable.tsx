import { useMemo, useState } from 'react';
import { DollarSign, Pencil, Trash2 } from 'lucide-react';
import { EmptyState, Pagination, paginate } from '@/reports';
import { calculateP2PValue, formatCurrency } from '@/platform/rates/formatRates';
import { missingForParallel } from '@/platform/rates/missingRate';
import { MissingRate } from '@/platform/rates/MissingRate';
import { farmTodayDate, parseDate } from '@/platform/bridge/dates';
import { useTheme } from '@/ui/theme';
import type { CurrentRates, Sale } from '../services/saleTypes';
import { MONTHS, salePasses, yearChoices } from '../services/salesStats';
import { ScrollTable } from '@/ui/tables';

interface Props {
  sales: Sale[];
  rates: CurrentRates;
  onEdit: (sale: Sale) => void;
  onDelete: (sale: Sale) => void;
  onNew: () => void;
}

const grouping = new Intl.NumberFormat();
const chip = (active: boolean) =>
  `rounded-md px-2.5 py-1 text-xs ${active ? 'bg-accent text-white' : 'border border-edge text-content-muted'}`;

/** The farm's sales, filtered by kind, year and month, newest start first, a page at a time. */
export function SalesHistoryTable({ sales, rates, onEdit, onDelete, onNew }: Props) {
  // The "$ P2P" column needs both dollar rates; without one it shows why, not the "$ BCV" total.
  const lacks = missingForParallel(rates);
  const { theme } = useTheme();
  const [kind, setKind] = useState('Todos');
  const [year, setYear] = useState(() => farmTodayDate().getFullYear());
  const [month, setMonth] = useState(0);
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(25);

  const years = useMemo(() => yearChoices(sales), [sales]);
  const passing = useMemo(
    () =>
      sales
        .filter((s) => salePasses(s, kind, year, month))
        .sort((a, b) => parseDate(b.fecha_inicio).getTime() - parseDate(a.fecha_inicio).getTime()),
    [sales, kind, year, month],
  );
  const { items, totalPages, safePage } = paginate(passing, pageSize, page);
  const filter =
    <T,>(set: (v: T) => void) =>
    (v: T) => {
      set(v);
      setPage(1);
    };
  const nothing = theme === 'nothing';

  return (
    <div className="space-y-3">
      <div className="flex flex-wrap items-center gap-3 text-xs text-content-muted">
        <span>Tipo:</span>
        {['Todos', 'Vaca', 'Bufala'].map((k) => (
          <button key={k} type="button" className={chip(kind === k)} onClick={() => filter(setKind)(k)}>
            {k}
          </button>
        ))}
        <label className="flex items-center gap-1">
          Año:
          <select
            aria-label="Año"
            className="rounded-md border border-edge bg-surface-input px-1 py-0.5 text-content"
            value={year}
            onChange={(e) => filter(setYear)(Number(e.target.value))}
          >
            {years.map((y) => (
              <option key={y} value={y}>
                {y}
              </option>
            ))}
          </select>
        </label>
        <label className="flex items-center gap-1">
          Mes:
          <select
            aria-label="Mes"
            className="rounded-md border border-edge bg-surface-input px-1 py-0.5 text-content"
            value={month}
            onChange={(e) => filter(setMonth)(Number(e.target.value))}
          >
            <option value={0}>Todos</option>
            {MONTHS.map((m, i) => (
              <option key={m} value={i + 1}>
                {m}
              </option>
            ))}
          </select>
        </label>
        <span className="ml-auto">{passing.length} registros</span>
      </div>

      <div className="rounded-xl border border-edge">
        <ScrollTable>
          <table
            aria-label="Tabla de ventas"
            className="w-full text-sm text-content"
            style={nothing ? { fontFamily: 'Space Mono, monospace' } : undefined}
          >
            <thead
              style={nothing ? { background: '#111111' } : undefined}
              className="bg-surface-input text-xs"
            >
              <tr>
                {['INICIO', 'CIERRE', 'TIPO'].map((h) => (
                  <th key={h} className="px-3 py-2 text-left font-semibold text-content-muted">
                    {h}
                  </th>
                ))}
                {['LITROS', 'COP/L', 'USD/L', '$ BCV', '$ P2P'].map((h) => (
                  <th key={h} className="px-3 py-2 text-right font-semibold text-content-muted">
                    {h}
                  </th>
                ))}
                <th className="px-3 py-2">
                  <span className="sr-only">Acciones</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {items.length === 0 ? (
                <tr>
                  <td colSpan={9}>
                    <EmptyState
                      icon={DollarSign}
                      title="Sin ventas registradas"
                      description="Registra tu primera venta de leche para ver estadísticas y comparar compradores"
                      accentColor="blue"
                      actionLabel="+ Nueva Venta"
                      onAction={onNew}
                    />
                  </td>
                </tr>
              ) : (
                items.map((sale, i) => {
                  const buffalo = (sale.tipo ?? '').toLowerCase() === 'bufala';
                  const total = (sale.litros || 0) * (sale.precio_usd || 0);
                  return (
                    <tr
                      key={sale.id ?? `row-${i}`}
                      className={`border-t border-edge ${buffalo ? 'bg-semantic-warning/5' : ''}`}
                    >
                      <td className="px-3 py-2">{sale.fecha_inicio}</td>
                      <td className="px-3 py-2">{sale.fecha_cierre}</td>
                      <td className="px-3 py-2">
                        <span
                          className={`rounded-full px-2 py-0.5 text-xs ${
                            buffalo
                              ? 'bg-semantic-warning/15 text-semantic-warning'
                              : 'bg-accent/15 text-accent'
                          }`}
                        >
                          {sale.tipo}
                        </span>
                      </td>
                      <td className="px-3 py-2 text-right">{grouping.format(sale.litros || 0)}</td>
                      <td className="px-3 py-2 text-right">{formatCurrency(sale.precio_cop || 0, 0)}</td>
                      <td className="px-3 py-2 text-right">${(sale.precio_usd || 0).toFixed(2)}</td>
                      <td className="px-3 py-2 text-right">${formatCurrency(total)}</td>
                      <td className="px-3 py-2 text-right">
                        {lacks && total !== 0 ? (
                          <MissingRate rate={lacks} />
                        ) : (
                          `$${formatCurrency(calculateP2PValue(total, rates.bcv, rates.p2p))}`
                        )}
                      </td>
                      <td className="px-3 py-2">
                        <div className="flex justify-end gap-1">
                          <button
                            type="button"
                            title="Editar"
                            aria-label="Editar venta"
                            className="rounded-md p-1 text-content-muted hover:bg-surface-hover"
                            onClick={() => sale.id && onEdit(sale)}
                          >
                            <Pencil size={14} />
                          </button>
                          <button
                            type="button"
                            title="Eliminar"
                            aria-label="Eliminar venta"
                            className="rounded-md p-1 text-semantic-danger hover:bg-surface-hover"
                            onClick={() => sale.id && onDelete(sale)}
                          >
                            <Trash2 size={14} />
                          </button>
                        </div>
                      </td>
                    </tr>
                  );
                })
              )}
            </tbody>
          </table>
        </ScrollTable>
      </div>
      <Pagination
        page={safePage}
        totalPages={totalPages}
        onPage={setPage}
        pageSize={pageSize}
        pageSizeOptions={[25, 50, 100]}
        onPageSize={filter(setPageSize)}
        totalItems={passing.length}
      />
    </div>
  );
}
