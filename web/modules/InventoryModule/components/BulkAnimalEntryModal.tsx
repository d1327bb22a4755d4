import { useRef, useState } from 'react';
import { Trash2 } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { usePermissions } from '@/access/permissions/usePermissions';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { useLotes } from '@/core/lotes/useLotes';
import { farmToday } from '@/platform/bridge/dates';
import { canonicalOwnerName } from '../services/ownerNames';
import { useInventoryOwners } from '../services/inventoryOwners';
import { writeAggregatedInventoryEntry } from '../services/inventoryEntryService';
import {
  PROCEDENCIA_OPTIONS,
  ROWS_TO_MEND,
  bulkRowProblems,
  emptyBulkAnimalRow,
  headCountRefusal,
  parseDecimal,
  weightProblem,
  type BulkAnimalRow,
  type ProcedenciaKey,
} from '../services/herdEntry';
import { registerTracedEntry } from '../services/tracedEntry';
import { failureText } from '@/ui/notices/failureText';
import {
  HeadCountFields,
  LoteInputField,
  NotesField,
  Star,
  TotalWeightField,
  inputClass,
  labelClass,
} from './herdFields';
import { LoteManagerLayer } from './LoteManagerLayer';

type Mode = 'ficha' | 'agregada';

interface Props {
  isOpen: boolean;
  onClose: () => void;
  onComplete: (createdIds: string[], countedQuantity?: number) => void;
  defaultLote?: string;
}

const small =
  'rounded-md border border-edge bg-surface-input px-2 py-1 text-sm text-content outline-none focus:border-accent';

/** Animals entering the herd: one record each, or a counted lot that only enters the ledger. */
export function BulkAnimalEntryModal({ isOpen, onClose, onComplete, defaultLote }: Props) {
  const { canModule } = usePermissions();
  const { activeHaciendaId } = useHacienda();
  const { lotes, loteNames, refresh } = useLotes();
  const { owners } = useInventoryOwners();
  const canWrite = canModule('inventory', 'write');

  const [mode, setMode] = useState<Mode>('ficha');
  const [rows, setRows] = useState<BulkAnimalRow[]>(() => [emptyBulkAnimalRow()]);
  const [addCount, setAddCount] = useState('1');
  const [lote, setLote] = useState(defaultLote ?? '');
  const [procedencia, setProcedencia] = useState<ProcedenciaKey>('compra');
  const [owner, setOwner] = useState('');
  const [supplier, setSupplier] = useState('');
  const [date, setDate] = useState(farmToday);
  const [quantity, setQuantity] = useState('');
  const [animalType, setAnimalType] = useState('vacuno');
  const [sex, setSex] = useState('mixto');
  const [weight, setWeight] = useState('');
  const [notes, setNotes] = useState('');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [managing, setManaging] = useState(false);
  // Set by a save that found values to mend; from then on each row says what is wrong with it.
  const [showProblems, setShowProblems] = useState(false);
  // A second press while the first save runs must not write again, even before the re-render.
  const busy = useRef(false);

  const effectiveMode: Mode = canWrite ? mode : 'ficha';
  const counted = parseDecimal(quantity);
  // Head are whole: 1.5 is said at the field and never rounded into 2.
  const quantityError = headCountRefusal(counted);
  const complete = Boolean(owner.trim()) && Number.isInteger(counted) && counted > 0 && Boolean(lote.trim());
  const rowProblems = rows.map(bulkRowProblems);
  const totalWeightProblem = weightProblem(weight);

  const patchRow = (index: number, patch: Partial<BulkAnimalRow>) =>
    setRows((list) => list.map((row, i) => (i === index ? { ...row, ...patch } : row)));
  const clampedCount = () => {
    const n = Math.trunc(Number(addCount) || 1);
    return Math.min(100, Math.max(1, n));
  };

  const save = async () => {
    if (busy.current) return;
    // A refused value is mended where it was typed before anything is sent.
    const toMend =
      effectiveMode === 'ficha'
        ? rowProblems.some((p) => Object.keys(p).length > 0)
        : complete && totalWeightProblem !== null;
    if (toMend) {
      setShowProblems(true);
      setError(effectiveMode === 'ficha' ? ROWS_TO_MEND : 'Corrige el peso; no se registró la entrada.');
      return;
    }
    busy.current = true;
    setSaving(true);
    setError(null);
    try {
      if (effectiveMode === 'ficha') {
        const ids = await registerTracedEntry(
          { rows, procedencia, loteText: lote, ownerText: owner, supplierText: supplier },
          { haciendaId: activeHaciendaId, lotes, refreshLotes: refresh },
        );
        onComplete(ids);
      } else {
        if (!complete) throw new Error('Completa propietario, cantidad y lote.');
        const kg = weight.trim() ? parseDecimal(weight) : Number.NaN;
        // Checked above: a weight typed here is a valid one.
        await writeAggregatedInventoryEntry({
          date,
          owner: canonicalOwnerName(owner, owners),
          animalType,
          sex,
          quantity: counted,
          lote: lote.trim(),
          weight: Number.isFinite(kg) && kg > 0 ? kg : null,
          supplier: supplier.trim() || undefined,
          notes: notes.trim() || undefined,
        });
        // The entry may have made its lot a lot of the farm: the exit offers it from the list.
        void refresh();
        onComplete([], counted);
      }
      onClose();
    } catch (failure) {
      setError(failureText(failure, 'Error desconocido'));
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  const ficha = effectiveMode === 'ficha';
  const lotePlaceholder = loteNames.length ? 'Escribe o selecciona...' : 'Crea un lote desde "Gestionar"';
  const loteField = (
    <LoteInputField
      id="entry-lote"
      listId="entry-lote-options"
      label={<>Lote {!ficha && <Star />}</>}
      placeholder={lotePlaceholder}
      value={lote}
      onChange={setLote}
      onManage={() => setManaging(true)}
    />
  );
  const supplierField = (placeholder: string) => (
    <label>
      <span className={labelClass}>
        Proveedor <span className="text-content-muted">(opcional)</span>
      </span>
      <input
        className={inputClass}
        placeholder={placeholder}
        value={supplier}
        onChange={(e) => setSupplier(e.target.value)}
      />
    </label>
  );

  return (
    <>
      <Modal
        isOpen={isOpen}
        onClose={onClose}
        size="xl"
        labelledBy="entry-title"
        confirmDiscard={rows.some((r) =>
          [r.code, r.chip_code, r.practical_code].some((c) => c.trim() !== ''),
        )}
      >
        <div className="flex max-h-[90vh] flex-col rounded-xl border border-edge bg-surface-card text-content">
          <header className="flex flex-wrap items-center gap-2 border-b border-edge p-4">
            <h2 id="entry-title" className="flex-1 text-lg font-semibold">
              {ficha ? 'Entrada Masiva de Animales' : 'Entrada de Lote sin Trazabilidad'}
            </h2>
            <span className="rounded-full bg-accent/15 px-2 py-0.5 text-xs text-accent">
              {ficha
                ? `${rows.length} animal${rows.length > 1 ? 'es' : ''}`
                : complete
                  ? `${counted} animales`
                  : 'Completa los campos *'}
            </span>
          </header>
          <div className="space-y-4 overflow-y-auto p-4">
            {error && (
              <p
                role="alert"
                className="rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-3 text-sm text-semantic-danger"
              >
                {error}
              </p>
            )}
            {canWrite && (
              <div className="flex gap-2">
                <button
                  type="button"
                  aria-pressed={ficha}
                  className={`rounded-lg px-3 py-1.5 text-sm ${ficha ? 'bg-accent text-white' : 'border border-edge'}`}
                  onClick={() => setMode('ficha')}
                >
                  Con trazabilidad
                </button>
                <button
                  type="button"
                  aria-pressed={!ficha}
                  title="Para socios cuyos animales entran como cantidad agregada (sin ficha individual)"
                  className={`rounded-lg px-3 py-1.5 text-sm ${!ficha ? 'bg-accent text-white' : 'border border-edge'}`}
                  onClick={() => setMode('agregada')}
                >
                  Sin trazabilidad (lote)
                </button>
              </div>
            )}
            <datalist id="entry-lote-options">
              {loteNames.map((n) => (
                <option key={n} value={n} />
              ))}
            </datalist>
            <datalist id="entry-owner-options">
              {owners.map((o) => (
                <option key={o} value={o} />
              ))}
            </datalist>

            {ficha ? (
              <>
                <div>
                  <span className={labelClass}>Procedencia</span>
                  <div className="flex flex-wrap gap-2">
                    {PROCEDENCIA_OPTIONS.map((option) => (
                      <button
                        key={option.key}
                        type="button"
                        aria-pressed={procedencia === option.key}
                        className={`rounded-lg px-3 py-1.5 text-sm ${procedencia === option.key ? 'bg-accent text-white' : 'border border-edge'}`}
                        onClick={() => setProcedencia(option.key)}
                      >
                        {option.label}
                      </button>
                    ))}
                  </div>
                </div>
                <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
                  {loteField}
                  {procedencia === 'compra' && supplierField('Ej: nombre del vendedor')}
                  {procedencia === 'medianeria' && (
                    <label>
                      <span className={labelClass}>
                        Dueño / medianero <Star />
                      </span>
                      <input
                        className={inputClass}
                        list="entry-owner-options"
                        placeholder={
                          owners.length ? 'Escribe o selecciona...' : 'Nombre del dueño de los animales'
                        }
                        value={owner}
                        onChange={(e) => setOwner(e.target.value)}
                      />
                    </label>
                  )}
                </div>
                {procedencia === 'cria_propia' && (
                  <p className="rounded-lg bg-accent/10 p-3 text-sm">
                    ¿Nacimiento con madre/padre conocidos? Registralo en<strong> Genealogía</strong> para
                    enlazar el parto.
                  </p>
                )}
                <div className="max-h-[18rem] space-y-2 overflow-y-auto">
                  {rows.map((row, i) => (
                    <div
                      key={i}
                      data-testid="entry-row"
                      className="flex flex-wrap items-center gap-2 rounded-lg border border-edge p-2"
                    >
                      <span className="w-6 text-xs text-content-muted">{i + 1}</span>
                      <input
                        className={`${small} w-28`}
                        aria-label={`Arete del animal ${i + 1}`}
                        placeholder="Arete (auto: TEMP)"
                        value={row.code}
                        onChange={(e) => patchRow(i, { code: e.target.value })}
                      />
                      <input
                        className={`${small} w-24`}
                        aria-label={`Chip del animal ${i + 1}`}
                        placeholder="Chip"
                        value={row.chip_code}
                        onChange={(e) => patchRow(i, { chip_code: e.target.value })}
                      />
                      <input
                        className={`${small} w-24`}
                        aria-label={`Código práctico del animal ${i + 1}`}
                        placeholder="C. Práctico"
                        value={row.practical_code}
                        onChange={(e) => patchRow(i, { practical_code: e.target.value })}
                      />
                      <select
                        className={small}
                        aria-label={`Tipo del animal ${i + 1}`}
                        value={row.animal_type}
                        onChange={(e) =>
                          patchRow(i, { animal_type: e.target.value as BulkAnimalRow['animal_type'] })
                        }
                      >
                        <option value="vacuno">Vacuno</option>
                        <option value="bufalo">Búfalo</option>
                      </select>
                      <select
                        className={small}
                        aria-label={`Sexo del animal ${i + 1}`}
                        value={row.sex}
                        onChange={(e) => patchRow(i, { sex: e.target.value as BulkAnimalRow['sex'] })}
                      >
                        <option value="desconocido">Sexo ?</option>
                        <option value="macho">Macho</option>
                        <option value="hembra">Hembra</option>
                      </select>
                      <input
                        inputMode="decimal"
                        className={`${small} w-20 min-w-[5rem]`}
                        aria-label={`Edad del animal ${i + 1}`}
                        aria-invalid={showProblems && !!rowProblems[i].age}
                        aria-describedby={
                          showProblems && rowProblems[i].age ? `entry-row-problem-${i}` : undefined
                        }
                        placeholder="Años"
                        title="Edad aproximada en años (acepta decimales: 3.5 = 3 años 6 meses). Genera fecha de nacimiento estimada."
                        value={row.age_years}
                        onChange={(e) => patchRow(i, { age_years: e.target.value })}
                      />
                      <input
                        inputMode="decimal"
                        className={`${small} w-20`}
                        aria-label={`Peso del animal ${i + 1}`}
                        aria-invalid={showProblems && !!rowProblems[i].weight}
                        aria-describedby={
                          showProblems && rowProblems[i].weight ? `entry-row-problem-${i}` : undefined
                        }
                        placeholder="Kg"
                        title="Peso de entrada en kg (opcional). Va a la ficha del animal y suma los kg del propietario."
                        value={row.entry_weight}
                        onChange={(e) => patchRow(i, { entry_weight: e.target.value })}
                      />
                      <button
                        type="button"
                        aria-label="Eliminar fila"
                        className="rounded p-1 text-semantic-danger hover:bg-surface-hover"
                        onClick={() => setRows((list) => list.filter((_, j) => j !== i))}
                      >
                        <Trash2 size={14} />
                      </button>
                      {showProblems && (rowProblems[i].age || rowProblems[i].weight) && (
                        <p
                          id={`entry-row-problem-${i}`}
                          data-testid="entry-row-problem"
                          className="w-full text-xs font-medium text-semantic-danger"
                        >
                          {[rowProblems[i].age, rowProblems[i].weight].filter(Boolean).join(' ')}
                        </p>
                      )}
                    </div>
                  ))}
                </div>
                <div className="flex flex-wrap items-center gap-2 text-sm">
                  <button
                    type="button"
                    className="rounded-lg border border-edge px-3 py-1"
                    onClick={() => setRows((l) => [...l, emptyBulkAnimalRow()])}
                  >
                    Agregar fila
                  </button>
                  <span className="text-content-muted">o</span>
                  <input
                    type="number"
                    min={1}
                    max={100}
                    aria-label="Cantidad de filas a agregar"
                    className={`${small} w-16`}
                    value={addCount}
                    onChange={(e) => setAddCount(e.target.value)}
                  />
                  <button
                    type="button"
                    aria-label={`Agregar ${clampedCount()} filas`}
                    className="rounded-lg border border-edge px-3 py-1"
                    onClick={() =>
                      setRows((l) => [...l, ...Array.from({ length: clampedCount() }, emptyBulkAnimalRow)])
                    }
                  >
                    + Agregar
                  </button>
                </div>
              </>
            ) : (
              <>
                <p className="rounded-lg border border-semantic-warning/40 bg-semantic-warning/10 p-3 text-sm">
                  Este lote entra <strong>solo al conteo</strong>. No vas a poder registrarles tratamientos,
                  pesajes ni reproducción individualmente. Úsalo cuando el socio entrega un lote entero como
                  cantidad.
                </p>
                <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
                  <label>
                    <span className={labelClass}>
                      Propietario <Star />
                    </span>
                    <input
                      className={inputClass}
                      list="entry-owner-options"
                      placeholder={owners.length ? 'Escribe o selecciona...' : 'Ej: Terval, Solmira...'}
                      value={owner}
                      onChange={(e) => setOwner(e.target.value)}
                    />
                  </label>
                  {loteField}
                  <HeadCountFields
                    quantity={quantity}
                    quantityError={quantityError}
                    animalType={animalType}
                    sex={sex}
                    onQuantity={setQuantity}
                    onAnimalType={setAnimalType}
                    onSex={setSex}
                  />
                  <TotalWeightField
                    value={weight}
                    onChange={setWeight}
                    problem={showProblems ? totalWeightProblem : null}
                  />
                  <label>
                    <span className={labelClass}>Fecha</span>
                    <input
                      type="date"
                      className={inputClass}
                      value={date}
                      onChange={(e) => setDate(e.target.value)}
                    />
                  </label>
                  {supplierField('Ej: vendedor o transportista')}
                  <NotesField value={notes} onChange={setNotes} />
                </div>
              </>
            )}
          </div>
          <footer className="flex flex-wrap items-center gap-3 border-t border-edge p-4">
            <p className="flex-1 text-xs text-content-muted">
              {ficha
                ? 'Sin código → TEMP-XXXX. Edad aprox → fecha de nacimiento estimada (editable luego en la ficha).'
                : 'No crea fichas individuales. Pensado para socios cuyos lotes entran como cantidad agregada.'}
            </p>
            <button
              type="button"
              className="rounded-lg border border-edge px-4 py-2 text-sm"
              onClick={onClose}
            >
              Cancelar
            </button>
            <button
              type="button"
              disabled={saving || (ficha ? rows.length === 0 : !complete)}
              className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
              onClick={() => void save()}
            >
              {saving
                ? 'Guardando...'
                : ficha
                  ? `Registrar ${rows.length}`
                  : `Registrar${complete ? ` (${counted})` : ''}`}
            </button>
          </footer>
        </div>
      </Modal>
      {managing && (
        <LoteManagerLayer
          onClose={() => {
            setManaging(false);
            void refresh();
          }}
        />
      )}
    </>
  );
}
