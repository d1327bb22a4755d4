import { ChevronLeft, ChevronRight } from 'lucide-react';
import { pageEntries } from './paginate';

interface Props {
  page: number;
  totalPages: number;
  onPage: (page: number) => void;
  pageSize?: number;
  pageSizeOptions?: number[];
  onPageSize?: (size: number) => void;
  totalItems?: number;
}

const button =
  'min-w-[28px] h-7 px-2 rounded-md text-xs border border-edge text-content disabled:opacity-40 hover:bg-surface-hover';

export function Pagination({
  page,
  totalPages,
  onPage,
  pageSize,
  pageSizeOptions = [25, 50, 100],
  onPageSize,
  totalItems,
}: Props) {
  if (totalPages <= 1 && pageSize === undefined) return null;
  return (
    <div className="flex items-center justify-between gap-3 py-2 text-xs text-content-muted">
      <div className="flex items-center gap-2">
        {pageSize !== undefined && onPageSize && (
          <>
            <span>Mostrar</span>
            <select
              aria-label="Registros por página"
              className="rounded-md border border-edge bg-surface-input px-1 py-0.5 text-content"
              value={pageSize}
              onChange={(e) => onPageSize(Number(e.target.value))}
            >
              {pageSizeOptions.map((n) => (
                <option key={n} value={n}>
                  {n}
                </option>
              ))}
            </select>
            {totalItems !== undefined && <span>de {totalItems}</span>}
          </>
        )}
      </div>
      {totalPages > 1 && (
        <nav aria-label="Paginación" className="flex items-center gap-1">
          <button
            type="button"
            className={button}
            aria-label="Página anterior"
            disabled={page <= 1}
            onClick={() => onPage(page - 1)}
          >
            <ChevronLeft size={14} />
          </button>
          {pageEntries(page, totalPages).map((entry, i) =>
            entry === '…' ? (
              <span key={`gap${i}`} aria-hidden="true" className="px-1">
                …
              </span>
            ) : (
              <button
                key={entry}
                type="button"
                aria-label={`Página ${entry}`}
                aria-current={entry === page ? 'page' : undefined}
                className={entry === page ? `${button} bg-accent text-white border-accent` : button}
                onClick={() => onPage(entry)}
              >
                {entry}
              </button>
            ),
          )}
          <button
            type="button"
            className={button}
            aria-label="Página siguiente"
            disabled={page >= totalPages}
            onClick={() => onPage(page + 1)}
          >
            <ChevronRight size={14} />
          </button>
        </nav>
      )}
    </div>
  );
}
