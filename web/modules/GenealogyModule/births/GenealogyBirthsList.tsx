import { useEffect, useMemo, useState } from 'react';
import type { BirthRecord } from '../services/birthTypes';
import { paginate } from '@/reports/list/paginate';
import { Pagination } from '@/reports/list/Pagination';
import { EditBirthModal } from '../queue/EditBirthModal';
import { ScrollTable } from '@/ui/tables';
import { ALL, filterBirths, yearChoices } from './birthsListRules';

const selectClass = 'rounded-lg border border-edge bg-surface-input px-2 py-1.5 text-sm text-content';
const dash = (value: unknown) =>
  value === null || value === undefined || value === '' ? '-' : String(value);

export function GenealogyBirthsList({
  births,
  loading,
  onRefresh,
}: {
  births: BirthRecord[];
  loading: boolean;
  onRefresh: () => void;
}) {
  const [sex, setSex] = useState(ALL);
  const [year, setYear] = useState(ALL);
  const [opened, setOpened] = useState<BirthRecord | null>(null);
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(50);
  // A saved birth shows at once, before the reload it asks for arrives.
  const [saved, setSaved] = useState<Record<string, BirthRecord>>({});
  useEffect(() => setSaved({}), [births]);
  const shown = useMemo(() => births.map((b) => saved[b.id] ?? b), [births, saved]);
  const years = useMemo(() => yearChoices(shown), [shown]);
  const filtered = useMemo(() => filterBirths(shown, sex, year), [shown, sex, year]);
  const { items, totalPages, safePage } = paginate(filtered, pageSize, page);

  const close = () => setOpened(null);
  return (
    <div className="flex h-full flex-col rounded-xl border border-edge bg-surface-card p-4">
      <div className="mb-3 flex flex-wrap items-center gap-2">
        <select
          aria-label="Filtrar por sexo"
          className={selectClass}
          value={sex}
          onChange={(e) => {
            setSex(e.target.value);
            setPage(1);
          }}
        >
          <option value={ALL}>Sexo: Todos</option>
          <option value="macho">Macho</option>
          <option value="hembra">Hembra</option>
        </select>
        <select
          aria-label="Filtrar por año"
          className={selectClass}
          value={year}
          onChange={(e) => {
            setYear(e.target.value);
            setPage(1);
          }}
        >
          <option value={ALL}>Año: Todos</option>
          {years.map((y) => (
            <option key={y} value={y}>
              {y}
            </option>
          ))}
        </select>
        <span className="ml-auto text-sm text-content-muted">{filtered.length} registros</span>
        <button
          type="button"
          onClick={onRefresh}
          className="text-sm font-semibold text-accent hover:underline"
        >
          Actualizar
        </button>
      </div>
      {loading ? (
        <div className="flex justify-center py-16" role="status" aria-label="Cargando nacimientos">
          <div className="h-8 w-8 animate-spin rounded-full border-4 border-accent border-t-transparent" />
        </div>
      ) : (
        <div className="min-h-0 flex-1 overflow-y-auto">
          {/* The calf's date and code stay in view while the row scrolls sideways. */}
          <ScrollTable fixed={2}>
            <table className="w-full min-w-[640px] text-sm">
              <thead>
                <tr className="border-b border-edge text-left text-xs text-content-muted">
                  {['Fecha', 'Código', 'Madre', 'Sexo', 'Condición', 'Peso'].map((h) => (
                    <th key={h} className="px-2 py-2 font-semibold">
                      {h}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {items.map((birth) => (
                  <tr
                    key={birth.id}
                    onClick={() => setOpened(birth)}
                    className="cursor-pointer border-b border-edge hover:bg-surface-hover"
                  >
                    <td className="px-2 py-2">{dash(birth.date)}</td>
                    <td className="px-2 py-2 font-medium">{dash(birth.child_code)}</td>
                    <td className="px-2 py-2">{dash(birth.mother_id)}</td>
                    <td className="px-2 py-2">
                      {birth.sex ? (
                        <span
                          className={`rounded-full px-2 py-0.5 text-xs font-semibold ${
                            birth.sex.toLowerCase() === 'macho'
                              ? 'bg-sex-male/20 text-sex-male'
                              : 'bg-sex-female/20 text-sex-female'
                          }`}
                        >
                          {birth.sex}
                        </span>
                      ) : (
                        '-'
                      )}
                    </td>
                    <td className="px-2 py-2">{dash(birth.condition)}</td>
                    <td className="px-2 py-2">{birth.weight ? `${birth.weight} kg` : '-'}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </ScrollTable>
          {filtered.length === 0 ? (
            <p className="py-8 text-center text-sm text-content-muted">Sin registros</p>
          ) : (
            <Pagination
              page={safePage}
              totalPages={totalPages}
              onPage={setPage}
              pageSize={pageSize}
              onPageSize={(size) => {
                setPageSize(size);
                setPage(1);
              }}
              totalItems={filtered.length}
            />
          )}
        </div>
      )}
      {opened && (
        <EditBirthModal
          birth={opened}
          onClose={close}
          onSaved={(birth) => {
            setSaved((all) => ({ ...all, [birth.id]: birth }));
            close();
            onRefresh();
          }}
          onDeleted={() => {
            close();
            onRefresh();
          }}
        />
      )}
    </div>
  );
}
