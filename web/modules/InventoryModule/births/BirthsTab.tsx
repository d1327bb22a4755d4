import { useMemo, useState } from 'react';
import { Pagination } from '@/reports/list/Pagination';
import { paginate } from '@/reports/list/paginate';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import { ConfirmModal } from '@/ui/notices/ConfirmModal';
import { ToastContainer } from '@/ui/notices/ToastContainer';
import { useConfirm } from '@/ui/notices/useConfirm';
import { useToast } from '@/ui/notices/useToast';
import { birthCodeForDate, deleteBirthCascade, type BirthRecord } from '@/modules/GenealogyModule';
import type { ScreenNotices } from '../components/MovementsTab';
import {
  ALL,
  TONE_TEXT,
  conditionTone,
  expectedWeaningText,
  filterBirths,
  formatBirthAge,
  weaningLabel,
  type BirthFilters,
} from './birthsTabRules';
import { ScrollTable } from '@/ui/tables';
import { failureText } from '@/ui/notices/failureText';

export interface BirthsTabProps {
  /** The farm's births as the screen loaded them, newest first. */
  births: BirthRecord[];
  /** Reloads the screen after a change. */
  onUpdate: () => void;
  /** The screen's confirmation and toasts; without them the tab shows its own. */
  notices?: ScreenNotices;
}

const cell = 'px-3 py-2 align-top';
const select = 'rounded-md border border-edge bg-surface-input px-2 py-1 text-sm text-content';

/** The register of the farm's births: filters, age, expected weaning, links and deletion. */
export function BirthsTab({ births, onUpdate, notices }: BirthsTabProps) {
  const { openFicha } = useAnimalFicha();
  const own = useConfirm();
  const toasts = useToast();
  const [filters, setFilters] = useState<BirthFilters>({ species: ALL, sex: ALL, condition: ALL });
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(25);
  const [deletingId, setDeletingId] = useState<string | null>(null);

  const filtered = useMemo(() => filterBirths(births, filters), [births, filters]);
  const { items, totalPages, safePage } = paginate(filtered, pageSize, page);
  const now = new Date();

  const remove = async (birth: BirthRecord) => {
    const ok = await (notices?.confirm ?? own.confirm)({
      title: 'Eliminar Nacimiento',
      message: '¿Eliminar este nacimiento? Esta acción no se puede deshacer.',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
      type: 'danger',
    });
    if (!ok) return;
    setDeletingId(birth.id);
    try {
      await deleteBirthCascade(birth.id);
      onUpdate();
    } catch (error) {
      const message = failureText(error, 'No se pudo eliminar el nacimiento');
      (notices?.error ?? toasts.error)(
        `${message.replace(/\.$/, '')}. Recarga la lista e inténtalo de nuevo.`,
      );
    } finally {
      setDeletingId(null);
    }
  };

  const link = (text: string, animalId: string | undefined) =>
    animalId ? (
      <button
        type="button"
        className="text-accent hover:underline"
        onClick={() => openFicha(animalId, { code: text })}
      >
        {text}
      </button>
    ) : (
      <span>{text}</span>
    );

  return (
    <section className="space-y-3 text-content">
      <div className="rounded-xl border border-semantic-success/40 bg-semantic-success/10 p-3 text-sm">
        <p className="font-semibold text-semantic-success">
          <span aria-hidden="true">› </span>Registro de nacimientos en Genealogía
        </p>
        <p className="mt-1 text-content-dim">
          Para registrar un nuevo nacimiento ve al módulo <strong>Genealogía</strong> y usa el botón "
          <em>Registrar Nacimiento</em>". Aquí puedes consultar y eliminar registros existentes.
        </p>
      </div>

      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="text-lg font-semibold">Registro de Nacimientos</h2>
        <div className="flex flex-wrap gap-2">
          <select
            aria-label="Especie"
            className={select}
            value={filters.species}
            onChange={(e) => setFilters({ ...filters, species: e.target.value })}
          >
            <option value={ALL}>Especie: Todos</option>
            <option value="Vacuno">Vacuno</option>
            <option value="Bufalo">Búfalo</option>
          </select>
          <select
            aria-label="Sexo"
            className={select}
            value={filters.sex}
            onChange={(e) => setFilters({ ...filters, sex: e.target.value })}
          >
            <option value={ALL}>Sexo: Todos</option>
            <option value="Macho">Macho</option>
            <option value="Hembra">Hembra</option>
          </select>
          <select
            aria-label="Condición"
            className={select}
            value={filters.condition}
            onChange={(e) => setFilters({ ...filters, condition: e.target.value })}
          >
            <option value={ALL}>Condic.: Todos</option>
            <option value="Sano">Sano</option>
            <option value="Enfermo">Enfermo</option>
            <option value="Muerto">Muerto</option>
          </select>
        </div>
      </div>

      <div className="min-h-[300px] rounded-xl border border-edge">
        {/* The birth's date and the calf stay in view while the row scrolls sideways. */}
        <ScrollTable fixed={2}>
          <table className="w-full min-w-[720px] text-left text-sm">
            <thead className="border-b border-edge text-xs text-content-muted">
              <tr>
                {[
                  'Fecha',
                  'Cría',
                  'Tipo',
                  'Sexo',
                  'Padres (M/P)',
                  'Edad',
                  'Destete',
                  'Peso',
                  'Condición',
                  'Obs/Foto',
                ].map((title) => (
                  <th key={title} className={cell}>
                    {title}
                  </th>
                ))}
                <th className={cell} aria-label="Acciones" />
              </tr>
            </thead>
            <tbody>
              {items.length === 0 ? (
                <tr>
                  <td colSpan={11} className="px-3 py-8 text-center italic text-content-muted">
                    No se encontraron nacimientos con los filtros seleccionados.
                  </td>
                </tr>
              ) : (
                items.map((birth) => {
                  const verified = birth.birth_date_confidence === 'verified';
                  const [label, tone] = weaningLabel(birth.weaning_status);
                  const code = birth.child_code || birthCodeForDate(birth.date);
                  return (
                    <tr key={birth.id} className="border-b border-edge" data-birth-id={birth.id}>
                      <td className={cell}>{birth.date}</td>
                      <td className={cell}>
                        {birth.child_animal_id ? (
                          <button
                            type="button"
                            className="font-semibold text-accent hover:underline"
                            onClick={() => openFicha(birth.child_animal_id!, { code })}
                          >
                            {code}
                          </button>
                        ) : (
                          <strong>{code}</strong>
                        )}
                        <div className="text-[10px] uppercase text-content-muted">
                          {verified ? 'verificado' : 'legacy'}
                        </div>
                      </td>
                      <td className={cell}>{birth.animal_type}</td>
                      <td className={cell}>
                        <span
                          className={`rounded-full px-2 py-0.5 text-xs ${
                            String(birth.sex).toLowerCase() === 'hembra'
                              ? 'bg-sex-female/15 text-sex-female'
                              : 'bg-sex-male/15 text-sex-male'
                          }`}
                        >
                          {birth.sex}
                        </span>
                      </td>
                      <td className={cell}>
                        <div>M: {link(birth.mother_id ?? '', birth.mother_animal_id)}</div>
                        <div>P: {link(birth.father_id ?? '', birth.father_animal_id)}</div>
                      </td>
                      <td className={cell}>{formatBirthAge(birth, now)}</td>
                      <td className={cell}>
                        <div>{expectedWeaningText(birth)}</div>
                        <div className={`text-xs ${TONE_TEXT[tone]} ${verified ? '' : 'opacity-80'}`}>
                          {label}
                          {verified ? '' : ' · legacy'}
                        </div>
                      </td>
                      <td className={cell}>{birth.weight != null ? `${birth.weight} kg` : '-'}</td>
                      <td className={`${cell} ${TONE_TEXT[conditionTone(birth.condition)]}`}>
                        {birth.condition}
                      </td>
                      <td className={`${cell} max-w-[200px] truncate`}>
                        {birth.photo_path ? <span title="Tiene Foto">📸 </span> : null}
                        {birth.observation}
                      </td>
                      <td className={cell}>
                        <button
                          type="button"
                          title="Eliminar"
                          className="text-semantic-danger disabled:opacity-40"
                          disabled={deletingId === birth.id}
                          onClick={() => void remove(birth)}
                        >
                          🗑
                        </button>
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
        onPageSize={(size) => {
          setPageSize(size);
          setPage(1);
        }}
        totalItems={filtered.length}
      />
      {!notices && (
        <>
          <ConfirmModal {...own.state} />
          <ToastContainer toasts={toasts.toasts} onRemove={toasts.removeToast} />
        </>
      )}
    </section>
  );
}
