import { useMemo, useState } from 'react';
import { ArrowDown, ArrowUp, ArrowUpDown, X } from 'lucide-react';
import type { PreviewColumn, RowMode } from '../reportTypes';
import { paginate } from '../list/paginate';
import { compareReportValues } from './compareReportValues';
import { previewCellText } from './previewCellText';
import { ScrollTable, TableCheckbox } from '@/ui/tables';

interface Props<Row> {
  rows: Row[];
  getRowId: (row: Row) => string;
  selectedIds: Set<string>;
  onChange: (ids: Set<string>) => void;
  mode: RowMode;
  onModeChange: (mode: RowMode) => void;
  previewColumns: PreviewColumn<Row>[];
  getSearchText?: (row: Row) => string;
  pageSize?: number;
}

type Sort = { key: string; dir: 'asc' | 'desc' } | null;

const SORT_TITLES = {
  none: 'Clic para ordenar',
  asc: 'Orden ascendente — clic para descendente',
  desc: 'Orden descendente — clic para limpiar',
};
const small = 'rounded px-2 py-0.5 text-[11px] border border-edge text-content hover:bg-surface-hover';

/** Shows the report's rows and lets the user pick them by hand. */
export function ReportRowSelector<Row>({
  rows,
  getRowId,
  selectedIds,
  onChange,
  mode,
  onModeChange,
  previewColumns,
  getSearchText,
  pageSize = 25,
}: Props<Row>) {
  const [search, setSearch] = useState('');
  const [sort, setSort] = useState<Sort>(null);
  const [page, setPage] = useState(1);
  const manual = mode === 'selected';

  const filtered = useMemo(() => {
    const needle = search.trim().toLowerCase();
    if (!getSearchText || !needle) return rows;
    return rows.filter((r) => getSearchText(r).toLowerCase().includes(needle));
  }, [rows, search, getSearchText]);

  const sorted = useMemo(() => {
    const column = sort && previewColumns.find((c) => c.key === sort.key);
    if (!column) return filtered;
    const sign = sort.dir === 'asc' ? 1 : -1;
    return [...filtered].sort((a, b) => sign * compareReportValues(column.accessor(a), column.accessor(b)));
  }, [filtered, sort, previewColumns]);

  const { items, totalPages, safePage } = paginate(sorted, pageSize, page);
  const pageIds = items.map(getRowId);
  const pageSelected = pageIds.filter((id) => selectedIds.has(id)).length;
  const allPageSelected = pageIds.length > 0 && pageSelected === pageIds.length;

  const clickHead = (key: string) => {
    setSort((s) =>
      !s || s.key !== key ? { key, dir: 'asc' } : s.dir === 'asc' ? { key, dir: 'desc' } : null,
    );
    setPage(1);
  };
  const toggle = (id: string) => {
    const next = new Set(selectedIds);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    onChange(next);
  };
  const togglePage = () => {
    const next = new Set(selectedIds);
    for (const id of pageIds) {
      if (allPageSelected) next.delete(id);
      else next.add(id);
    }
    onChange(next);
  };
  const filteredIds = filtered.map(getRowId);
  // In view while the rows scroll sideways: the check box, and the row's first column, with the
  // one after it when the first is only the row's number.
  const fixedColumns = Math.min(3, (manual ? 1 : 0) + (previewColumns[0]?.header === '#' ? 2 : 1)) as
    1 | 2 | 3;

  return (
    <div className="rounded-lg border border-edge bg-surface-card p-2 text-xs text-content">
      <div className="mb-2 flex flex-wrap items-center gap-2">
        <span className="font-semibold">Selección de filas</span>
        <span className="text-content-muted">
          {manual ? `${selectedIds.size} seleccionadas de ${filtered.length}` : `${filtered.length} filas`}
        </span>
        <span className="ml-auto flex gap-1">
          <button
            type="button"
            className={`${small} ${mode !== 'selected' ? 'bg-accent text-white' : ''}`}
            onClick={() => onModeChange('filtered')}
          >
            Todas las filtradas
          </button>
          <button
            type="button"
            className={`${small} ${manual ? 'bg-accent text-white' : ''}`}
            onClick={() => onModeChange('selected')}
          >
            Selección manual
          </button>
        </span>
      </div>
      {(getSearchText || manual) && (
        <div className="mb-2 flex flex-wrap items-center gap-2">
          {getSearchText && (
            <span className="relative">
              <input
                className="rounded border border-edge bg-surface-input px-2 py-1 pr-6"
                placeholder="Buscar..."
                value={search}
                onChange={(e) => {
                  setSearch(e.target.value);
                  setPage(1);
                }}
              />
              {search && (
                <button
                  type="button"
                  aria-label="Limpiar búsqueda"
                  className="absolute right-1 top-1.5 text-content-muted"
                  onClick={() => setSearch('')}
                >
                  <X size={12} />
                </button>
              )}
            </span>
          )}
          {manual && (
            <>
              <button type="button" className={small} onClick={() => onChange(new Set(filteredIds))}>
                {`Todas (${filtered.length})`}
              </button>
              <button
                type="button"
                className={small}
                onClick={() => onChange(new Set(filteredIds.filter((id) => !selectedIds.has(id))))}
              >
                Invertir
              </button>
              <button type="button" className={small} onClick={() => onChange(new Set())}>
                Limpiar
              </button>
            </>
          )}
        </div>
      )}
      <div>
        <ScrollTable fixed={fixedColumns}>
          <table className="w-full border-collapse" style={{ opacity: manual ? 1 : 0.75 }}>
            <thead>
              <tr className="border-b border-edge">
                {manual && (
                  <th className="w-6 p-1">
                    <TableCheckbox
                      aria-label="Seleccionar página"
                      checked={allPageSelected}
                      ref={(el) => {
                        if (el) el.indeterminate = pageSelected > 0 && !allPageSelected;
                      }}
                      onChange={togglePage}
                    />
                  </th>
                )}
                {previewColumns.map((c) => {
                  const active = sort?.key === c.key ? sort.dir : null;
                  return (
                    <th
                      key={c.key}
                      style={{ width: c.width, textAlign: c.align ?? 'left' }}
                      className="cursor-pointer select-none p-1 font-semibold"
                      title={SORT_TITLES[active ?? 'none']}
                      onClick={() => clickHead(c.key)}
                    >
                      <span className="inline-flex items-center gap-1">
                        {c.header}
                        {active === 'asc' ? (
                          <ArrowUp size={10} className="text-accent" />
                        ) : active === 'desc' ? (
                          <ArrowDown size={10} className="text-accent" />
                        ) : (
                          <ArrowUpDown size={10} className="opacity-30" />
                        )}
                      </span>
                    </th>
                  );
                })}
              </tr>
            </thead>
            <tbody>
              {items.length === 0 ? (
                <tr>
                  <td
                    colSpan={previewColumns.length + (manual ? 1 : 0)}
                    className="p-3 text-center text-content-muted"
                  >
                    {rows.length === 0 ? 'Sin filas para mostrar.' : 'Sin resultados de búsqueda.'}
                  </td>
                </tr>
              ) : (
                items.map((row) => {
                  const id = getRowId(row);
                  return (
                    <tr key={id} className="border-b border-edge">
                      {manual && (
                        <td className="p-1">
                          <TableCheckbox
                            aria-label={`Fila ${id}`}
                            checked={selectedIds.has(id)}
                            onChange={() => toggle(id)}
                          />
                        </td>
                      )}
                      {previewColumns.map((c) => (
                        <td
                          key={c.key}
                          className="truncate p-1"
                          style={{ textAlign: c.align ?? 'left', maxWidth: c.width }}
                        >
                          {previewCellText(c.accessor(row))}
                        </td>
                      ))}
                    </tr>
                  );
                })
              )}
            </tbody>
          </table>
        </ScrollTable>
      </div>
      {totalPages > 1 && (
        <div className="mt-2 flex items-center justify-end gap-2">
          <button
            type="button"
            className={small}
            disabled={safePage <= 1}
            onClick={() => setPage(safePage - 1)}
          >
            ‹
          </button>
          <span>{`Página ${safePage} de ${totalPages}`}</span>
          <button
            type="button"
            className={small}
            disabled={safePage >= totalPages}
            onClick={() => setPage(safePage + 1)}
          >
            ›
          </button>
        </div>
      )}
    </div>
  );
}
