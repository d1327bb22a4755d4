import { useMemo, useRef, useState } from 'react';
import { CheckCircle2, Plus, Trash2, X, XCircle } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { farmToday } from '@/core/farmDay';
import { useLotes } from '@/core/lotes/useLotes';
import { Modal } from '@/ui/dialogs/Modal';
import { bulkPregnancyServices } from './bulkPregnancyServices';
import {
  newPregnancyRow,
  parsePregnancyList,
  type BulkPregnancyRow,
  type BulkSpecies,
} from './pregnancyList';
import { resultLine, resultTiles, runBulkPregnancy, type BulkPregnancyOutcome } from './runBulkPregnancy';
import { ScrollTable } from '@/ui/tables';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  isOpen: boolean;
  onClose: () => void;
  onComplete: () => void;
  openCycleIdByAnimal: ReadonlyMap<string, string>;
}

const FIELD =
  'rounded-lg border border-edge bg-surface-input px-2 py-1 text-sm text-content disabled:cursor-not-allowed disabled:opacity-50';
const SPECIES: [BulkSpecies, string][] = [
  ['bufalo', 'Búfalo'],
  ['vacuno', 'Vacuno'],
];
const EXAMPLE = '096328 5M\n096311 8M\n268118 VN\n096312 6.5M';

/** "Cargar preñeces": a day of palpations from the field notebook, one line per female. */
export function BulkPregnancyEntry({ isOpen, onClose, onComplete, openCycleIdByAnimal }: Props) {
  const { activeHaciendaId } = useHacienda();
  const { lotes, loteNames, refresh } = useLotes();
  const [species, setSpecies] = useState<BulkSpecies>('bufalo');
  const [lotText, setLotText] = useState('');
  const [rows, setRows] = useState<BulkPregnancyRow[]>(() => [newPregnancyRow('bufalo')]);
  const [pasteText, setPasteText] = useState('');
  const [pasteOpen, setPasteOpen] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<BulkPregnancyOutcome | null>(null);
  const runningRef = useRef(false);
  // The run reads the lot list as it is when it gets there, not as it was when it started.
  const lotesRef = useRef(lotes);
  lotesRef.current = lotes;

  const pastedCount = useMemo(() => parsePregnancyList(pasteText, species).length, [pasteText, species]);
  const filled = rows.filter((r) => r.identifier.trim() !== '').length;

  const close = () => {
    if (runningRef.current) return;
    setOutcome(null);
    setError(null);
    setRows([newPregnancyRow(species)]);
    setPasteText('');
    setPasteOpen(false);
    setLotText('');
    onClose();
  };

  const chooseSpecies = (next: BulkSpecies) => {
    setSpecies(next);
    setRows((now) => now.map((r) => ({ ...r, animal_type: next })));
  };

  const edit = (key: string, change: Partial<BulkPregnancyRow>) =>
    setRows((now) => now.map((r) => (r.key === key ? { ...r, ...change } : r)));

  const loadPasted = () => {
    const parsed = parsePregnancyList(pasteText, species);
    if (parsed.length === 0) {
      setError('No se reconocieron filas en el texto pegado.');
      return;
    }
    setRows(parsed);
    setPasteText('');
    setPasteOpen(false);
    setError(null);
  };

  const run = async () => {
    if (runningRef.current) return;
    runningRef.current = true;
    setRunning(true);
    setError(null);
    setOutcome(null);
    try {
      const result = await runBulkPregnancy(
        {
          rows,
          haciendaId: activeHaciendaId,
          lotText,
          openCycleByAnimal: openCycleIdByAnimal,
          today: farmToday(),
        },
        bulkPregnancyServices({ lotes: () => lotesRef.current, refresh }),
      );
      setOutcome(result);
      onComplete();
    } catch (failure) {
      setError(failureText(failure, 'No se pudo completar la carga. Vuelve a intentarlo.'));
    } finally {
      runningRef.current = false;
      setRunning(false);
    }
  };

  const tiles = outcome ? resultTiles(outcome.results) : null;

  return (
    <Modal
      isOpen={isOpen}
      onClose={close}
      size="xl"
      className="max-w-4xl"
      labelledBy="bulk-pregnancy-title"
      confirmDiscard={filled > 0}
    >
      <div className="flex max-h-[90vh] flex-col rounded-xl border border-edge bg-surface-card text-content">
        <div className="flex items-start justify-between gap-3 border-b border-edge p-4">
          <div>
            <h2 id="bulk-pregnancy-title" className="text-lg font-semibold">
              Cargar preñeces
            </h2>
            <p className="text-sm text-content-muted">
              Última palpación por animal. Si el animal no existe, se crea su ficha.
            </p>
          </div>
          <button type="button" aria-label="Cerrar" onClick={close} className="text-content-muted">
            <X size={18} />
          </button>
        </div>

        <div className="flex-1 space-y-3 overflow-y-auto p-4">
          {outcome && tiles ? (
            <div className="space-y-3" data-testid="bulk-results">
              <div className="grid grid-cols-2 gap-2 md:grid-cols-4">
                {(
                  [
                    ['Preñeces', tiles.pregnancies],
                    ['Fichas nuevas', tiles.created],
                    ['Reutilizadas', tiles.reused],
                    ['Vacías', tiles.empty],
                  ] as const
                ).map(([label, value]) => (
                  <div key={label} data-testid="bulk-tile" className="rounded-lg border border-edge p-3">
                    <p className="text-xs text-content-muted">{label}</p>
                    <p className="text-2xl font-semibold">{value}</p>
                  </div>
                ))}
              </div>
              {tiles.warnings > 0 && (
                <p className="text-sm text-amber-600">{tiles.warnings} fila(s) con avisos — revisa abajo.</p>
              )}
              <ul className="space-y-1 text-sm">
                {outcome.results.map((r, i) => {
                  const line = resultLine(r);
                  return (
                    <li key={i} data-testid="bulk-result" className="flex items-center gap-2">
                      {line.failed ? (
                        <XCircle size={14} className="text-red-500" aria-label="Falló" />
                      ) : (
                        <CheckCircle2 size={14} className="text-emerald-500" aria-label="Hecho" />
                      )}
                      <span className="font-mono">{r.identifier}</span>
                      <span className={line.failed ? 'text-red-500' : 'text-content-muted'}>{line.text}</span>
                    </li>
                  );
                })}
              </ul>
            </div>
          ) : (
            <>
              <div className="flex flex-wrap items-center gap-3 text-sm">
                <span>Especie por defecto:</span>
                {SPECIES.map(([value, label]) => (
                  <label key={value} className="flex items-center gap-1">
                    <input
                      type="radio"
                      name="bulk-default-species"
                      checked={species === value}
                      onChange={() => chooseSpecies(value)}
                    />
                    {label}
                  </label>
                ))}
              </div>
              <div className="space-y-1">
                <label className="flex items-center gap-2 text-sm">
                  Lote:
                  <input
                    className={`${FIELD} flex-1`}
                    list="bulk-pregnancy-lots"
                    placeholder="Lote para fichas nuevas (opcional)"
                    value={lotText}
                    onChange={(e) => setLotText(e.target.value)}
                  />
                </label>
                <datalist id="bulk-pregnancy-lots">
                  {loteNames.map((name) => (
                    <option key={name} value={name} />
                  ))}
                </datalist>
                <p className="text-xs text-content-muted">
                  El lote se asigna solo a las hembras nuevas que se creen. Si el nombre no existe, se crea
                  como lote nuevo y queda disponible para mover animales. Las hembras que ya existen conservan
                  su lote actual.
                </p>
              </div>
              <button
                type="button"
                className="rounded-lg border border-edge px-3 py-1 text-sm"
                onClick={() => setPasteOpen((open) => !open)}
              >
                Pegar lista
              </button>
              {pasteOpen && (
                <div className="space-y-2 rounded-lg border border-edge p-3">
                  <p className="text-xs text-content-muted">
                    Una línea por animal: <code>chip meses</code>. Ejemplos: <code>096328 5M</code>,{' '}
                    <code>096312 6.5M</code>, <code>268118 VN</code> (vacía).
                  </p>
                  <textarea
                    aria-label="Lista pegada"
                    className={`${FIELD} h-32 w-full font-mono`}
                    placeholder={EXAMPLE}
                    value={pasteText}
                    onChange={(e) => setPasteText(e.target.value)}
                  />
                  <button
                    type="button"
                    className="rounded-lg bg-accent px-3 py-1 text-sm text-white"
                    onClick={loadPasted}
                  >
                    {pastedCount > 0 ? `Cargar ${pastedCount} filas` : 'Cargar'}
                  </button>
                </div>
              )}
              <ScrollTable>
                <table className="w-full text-sm">
                  <thead>
                    <tr className="text-left text-xs text-content-muted">
                      <th className="p-1">Chip / Arete</th>
                      <th className="p-1">Especie</th>
                      <th className="p-1">Estado</th>
                      <th className="p-1">Toro</th>
                      <th className="p-1">Notas</th>
                      <th />
                    </tr>
                  </thead>
                  <tbody>
                    {rows.map((row) => (
                      <tr key={row.key} data-testid="bulk-row">
                        <td className="p-1">
                          <input
                            aria-label="Chip / Arete"
                            className={`${FIELD} w-28`}
                            placeholder="096328"
                            value={row.identifier}
                            onChange={(e) => edit(row.key, { identifier: e.target.value })}
                          />
                        </td>
                        <td className="p-1">
                          <select
                            aria-label="Especie"
                            className={FIELD}
                            value={row.animal_type}
                            onChange={(e) => edit(row.key, { animal_type: e.target.value as BulkSpecies })}
                          >
                            {SPECIES.map(([value, label]) => (
                              <option key={value} value={value}>
                                {label}
                              </option>
                            ))}
                          </select>
                        </td>
                        <td className="flex items-center gap-1 p-1">
                          <button
                            type="button"
                            title="Marcar como vacía (no preñada)"
                            aria-pressed={row.empty}
                            className={`rounded-lg border px-2 py-1 text-xs ${
                              row.empty ? 'border-red-500 bg-red-500/10 text-red-500' : 'border-edge'
                            }`}
                            onClick={() => edit(row.key, { empty: !row.empty })}
                          >
                            Vacía
                          </button>
                          <input
                            aria-label="Meses"
                            className={`${FIELD} w-20 min-w-[5rem]`}
                            placeholder="meses"
                            disabled={row.empty}
                            value={row.months}
                            onChange={(e) => edit(row.key, { months: e.target.value, empty: false })}
                          />
                        </td>
                        <td className="p-1">
                          <input
                            aria-label="Toro"
                            className={`${FIELD} w-36 min-w-[9rem]`}
                            placeholder="toro (opcional)"
                            value={row.sire}
                            onChange={(e) => edit(row.key, { sire: e.target.value })}
                          />
                        </td>
                        <td className="p-1">
                          <input
                            aria-label="Notas"
                            className={`${FIELD} w-full min-w-[9rem]`}
                            placeholder="nota (opcional)"
                            value={row.notes}
                            onChange={(e) => edit(row.key, { notes: e.target.value })}
                          />
                        </td>
                        <td className="p-1">
                          <button
                            type="button"
                            title="Eliminar fila"
                            aria-label="Eliminar fila"
                            disabled={rows.length === 1}
                            className="text-content-muted disabled:opacity-30"
                            onClick={() => setRows((now) => now.filter((r) => r.key !== row.key))}
                          >
                            <Trash2 size={14} />
                          </button>
                        </td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </ScrollTable>
              <button
                type="button"
                className="flex items-center gap-1 text-sm text-accent"
                onClick={() => setRows((now) => [...now, newPregnancyRow(species)])}
              >
                <Plus size={14} /> Agregar fila
              </button>
              {error && (
                <p role="alert" className="rounded-lg bg-red-500/10 p-2 text-sm text-red-500">
                  {error}
                </p>
              )}
            </>
          )}
        </div>

        <div className="flex items-center justify-between gap-2 border-t border-edge p-4">
          <span className="text-sm text-content-muted">
            {outcome ? 'Carga completada' : `${filled} animal(es)`}
          </span>
          {outcome ? (
            <button
              type="button"
              className="rounded-lg bg-accent px-3 py-1.5 text-sm text-white"
              onClick={close}
            >
              Listo
            </button>
          ) : (
            <div className="flex gap-2">
              <button
                type="button"
                className="rounded-lg border border-edge px-3 py-1.5 text-sm"
                onClick={close}
              >
                Cancelar
              </button>
              <button
                type="button"
                className="rounded-lg bg-accent px-3 py-1.5 text-sm text-white disabled:opacity-50"
                disabled={running}
                onClick={() => void run()}
              >
                {running ? 'Guardando…' : 'Registrar preñeces'}
              </button>
            </div>
          )}
        </div>
      </div>
    </Modal>
  );
}
