import { useEffect, useMemo, useRef, useState } from 'react';
import { X } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { usePermissions } from '@/access/permissions/usePermissions';
import { loadAnimals } from '@/core/animals/animalService';
import type { Animal } from '@/core/animals/animalTypes';
import { AnimalIdentityCell } from '@/core/components/AnimalIdentityCell';
import { useLotes } from '@/core/lotes/useLotes';
import { farmToday } from '@/platform/bridge/dates';
import { canonicalOwnerName } from '../services/ownerNames';
import { useInventoryOwners } from '../services/inventoryOwners';
import { headCountRefusal, parseDecimal } from '../services/herdEntry';
import {
  checkExitBalance,
  exitAnimals,
  loadBalanceMap,
  writeAggregatedInventoryExit,
} from '../services/herdExit';
import type { ExitType } from '../services/inventoryTypes';
import { failureText } from '@/ui/notices/failureText';
import { eventDateProblem, isDateRefusal } from '@/core/animals/lifeDates';
import { HeadCountFields, NotesField, Star, TotalWeightField, inputClass, labelClass } from './herdFields';
import { ScrollTable, TableCheckbox } from '@/ui/tables';

type Mode = 'ficha' | 'agregada';
const NO_LOTE = '__sin_lote__';
const ALL = 'Todos';

interface Props {
  isOpen: boolean;
  onClose: () => void;
  onComplete: (count: number, exitType: ExitType) => void;
}

/** Animals leaving the herd by sale or death: picked one by one, or a counted lot. */
export function AnimalExitModal({ isOpen, onClose, onComplete }: Props) {
  const { canModule } = usePermissions();
  const { lotes } = useLotes();
  const { owners } = useInventoryOwners();
  const canWrite = canModule('inventory', 'write');

  const [mode, setMode] = useState<Mode>('ficha');
  const [exitType, setExitType] = useState<ExitType>('vendido');
  const [date, setDate] = useState(farmToday);
  const [buyer, setBuyer] = useState('');
  const [cause, setCause] = useState('');
  const [notes, setNotes] = useState('');
  const [override, setOverride] = useState('');
  const [owner, setOwner] = useState('');
  const [quantity, setQuantity] = useState('');
  const [weight, setWeight] = useState('');
  const [animalType, setAnimalType] = useState('vacuno');
  const [sex, setSex] = useState('mixto');
  const [loteId, setLoteId] = useState('');
  const [loteFilter, setLoteFilter] = useState(ALL);
  const [search, setSearch] = useState('');
  // Kept in selection order: that is the order the exits are sent in.
  const [selected, setSelected] = useState<string[]>([]);
  const [hidePlaceholders, setHidePlaceholders] = useState(false);
  const [balanceMessage, setBalanceMessage] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [dateError, setDateError] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [animals, setAnimals] = useState<Animal[]>([]);
  const [balance, setBalance] = useState<Map<string, number> | Error>(() => new Map());
  const busy = useRef(false);

  useEffect(() => {
    if (!isOpen) return;
    let dropped = false;
    setMode('ficha');
    setExitType('vendido');
    setDate(farmToday());
    setBuyer('');
    setCause('');
    setNotes('');
    setOverride('');
    setOwner('');
    setQuantity('');
    setWeight('');
    setAnimalType('vacuno');
    setSex('mixto');
    setLoteId('');
    setLoteFilter(ALL);
    setSearch('');
    setSelected([]);
    setBalanceMessage(null);
    setError(null);
    setDateError(null);
    setLoading(true);
    setBalance(new Map());
    void (async () => {
      try {
        const all = await loadAnimals();
        if (dropped) return;
        setAnimals(all.filter((a) => a.status === 'activo'));
      } catch (failure) {
        if (dropped) return;
        setAnimals([]);
        setError(failureText(failure, 'No se pudieron cargar los animales. Cierra y vuelve a abrir.'));
      }
      // A balance that cannot be read blocks counted exits with its reason, never as a stock of 0.
      const read = await loadBalanceMap().catch(
        (failure: unknown) => new Error(failureText(failure, 'Cierra y vuelve a abrir para reintentar.')),
      );
      if (dropped) return;
      setBalance(read);
      setLoading(false);
    })();
    return () => {
      dropped = true;
    };
  }, [isOpen]);

  const effectiveMode: Mode = canWrite ? mode : 'ficha';
  const ficha = effectiveMode === 'ficha';
  const sale = exitType === 'vendido';
  const placeholders = animals.filter((a) => a.origin === 'placeholder').length;
  const listed = useMemo(() => {
    const needle = search.trim().toLowerCase();
    return animals.filter((a) => {
      if (hidePlaceholders && a.origin === 'placeholder') return false;
      if (
        loteFilter === NO_LOTE
          ? Boolean(a.current_lote_id)
          : loteFilter !== ALL && a.current_lote_id !== loteFilter
      )
        return false;
      if (!needle) return true;
      return [a.code, a.display_name, a.chip_code, a.practical_code].some(
        (f) => f && f.toLowerCase().includes(needle),
      );
    });
  }, [animals, hidePlaceholders, loteFilter, search]);
  const selectedSet = new Set(selected);
  const allListedSelected = listed.length > 0 && listed.every((a) => selectedSet.has(a.id));

  const counted = parseDecimal(quantity);
  const lote = lotes.find((l) => l.id === loteId);
  // Head are whole: 1.5 is said at the field and never rounded into 2.
  const quantityError = headCountRefusal(counted);
  const complete = Boolean(owner.trim()) && Number.isInteger(counted) && counted > 0 && Boolean(lote?.nombre);

  const toggle = (id: string) =>
    setSelected((list) => (list.includes(id) ? list.filter((x) => x !== id) : [...list, id]));
  const toggleAll = () =>
    setSelected((list) => {
      if (allListedSelected) {
        const hide = new Set(listed.map((a) => a.id));
        return list.filter((id) => !hide.has(id));
      }
      const have = new Set(list);
      return [...list, ...listed.map((a) => a.id).filter((id) => !have.has(id))];
    });

  const save = async () => {
    if (busy.current || (ficha ? selected.length === 0 : !complete)) return;
    if (ficha) {
      // The first chosen animal the date does not fit, named, before anything is sent.
      const phrase = sale ? 'la venta' : 'la muerte';
      const today = farmToday();
      for (const id of selected) {
        const chosen = animals.find((a) => a.id === id);
        const problem = eventDateProblem(phrase, date, chosen?.birth_date, today);
        if (problem) {
          setDateError(chosen && date ? `${chosen.code}: ${problem}` : problem);
          return;
        }
      }
    }
    if (!ficha) {
      const check = checkExitBalance(balance, {
        owner: canonicalOwnerName(owner, owners),
        loteName: lote!.nombre,
        animalType,
        sex,
        quantity: counted,
      });
      if (check.blocked) {
        setBalanceMessage(check.message);
        return;
      }
    }
    busy.current = true;
    setBalanceMessage(null);
    setSaving(true);
    setError(null);
    setDateError(null);
    try {
      if (ficha) {
        const metadata: Record<string, string> = {};
        const put = (key: string, value: string) => {
          if (value.trim()) metadata[key] = value.trim();
        };
        if (sale) put('buyer_name', buyer);
        else put('reason', cause);
        put('notes', notes);
        const result = await exitAnimals(
          selected,
          exitType,
          date,
          metadata,
          override.trim() ? canonicalOwnerName(override, owners) : null,
        );
        onComplete(result.exited, result.exit_type as ExitType);
      } else {
        const kg = weight.trim() ? parseDecimal(weight) : Number.NaN;
        await writeAggregatedInventoryExit({
          exitType,
          exitDate: date,
          owner: canonicalOwnerName(owner, owners),
          animalType,
          sex,
          quantity: counted,
          lote: lote!.nombre,
          weight: Number.isFinite(kg) && kg > 0 ? kg : null,
          buyerName: buyer.trim() || undefined,
          reason: cause.trim() || undefined,
          notes: notes.trim() || undefined,
        });
        onComplete(counted, exitType);
      }
      onClose();
    } catch (failure) {
      // The database's refusal (a balance another exit spent meanwhile) is said as it comes; one
      // about the date (a death before an animal's birth) beside the date.
      const message = failureText(failure, 'No se pudo registrar la baja. Vuelve a intentarlo.');
      if (isDateRefusal(message)) setDateError(message);
      else setError(message);
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  const modeButton = (id: Mode, label: string, title?: string) => (
    <button
      type="button"
      aria-pressed={effectiveMode === id}
      title={title}
      className={`rounded-lg px-3 py-1.5 text-sm ${effectiveMode === id ? 'bg-accent text-white' : 'border border-edge'}`}
      onClick={() => setMode(id)}
    >
      {label}
    </button>
  );
  const typeButton = (id: ExitType, label: string) => (
    <button
      type="button"
      aria-pressed={exitType === id}
      className={`rounded-lg px-3 py-1.5 text-sm ${exitType === id ? (id === 'vendido' ? 'bg-accent text-white' : 'bg-semantic-danger text-white') : 'border border-edge'}`}
      onClick={() => setExitType(id)}
    >
      {label}
    </button>
  );

  return (
    <Modal isOpen={isOpen} onClose={onClose} size="xl" labelledBy="exit-title">
      <div className="flex max-h-[90vh] flex-col rounded-xl border border-edge bg-surface-card text-content">
        <header className="flex items-start gap-2 border-b border-edge p-4">
          <div className="flex-1">
            <h2 id="exit-title" className="text-lg font-semibold">
              Registrar salida / baja
            </h2>
            <p className="text-xs text-content-muted">Venta o muerte de animales registrados</p>
          </div>
          <button
            type="button"
            aria-label="Cerrar"
            className="rounded p-1 hover:bg-surface-hover"
            onClick={onClose}
          >
            <X size={18} />
          </button>
        </header>
        {error && (
          <p
            role="alert"
            className="mx-4 mt-3 rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-3 text-sm text-semantic-danger"
          >
            {error}
          </p>
        )}
        <div className="space-y-3 overflow-y-auto p-4">
          {canWrite && (
            <div className="flex gap-2">
              {modeButton('ficha', 'Con trazabilidad')}
              {modeButton(
                'agregada',
                'Sin trazabilidad (lote)',
                'Para socios cuyos animales viven solo como cantidad en el ledger',
              )}
            </div>
          )}
          {!ficha && (
            <p className="rounded-lg border border-semantic-warning/40 bg-semantic-warning/10 p-3 text-sm">
              Esta baja queda <strong>solo en el ledger</strong>: no podrás registrarles tratamientos, pesajes
              ni reproducción individualmente. Úsalo cuando el socio entrega un lote entero como cantidad.
            </p>
          )}
          <div className="flex gap-2">
            {typeButton('vendido', 'Venta')}
            {typeButton('muerto', 'Muerte')}
          </div>
          <datalist id="exit-owner-options">
            {owners.map((o) => (
              <option key={o} value={o} />
            ))}
          </datalist>
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
            <label>
              <span className={labelClass}>Fecha *</span>
              <input
                type="date"
                className={inputClass}
                value={date}
                max={farmToday()}
                aria-invalid={dateError ? true : undefined}
                onChange={(e) => {
                  setDate(e.target.value);
                  setDateError(null);
                }}
              />
              {dateError && (
                <span role="alert" className="mt-1 block text-xs text-semantic-danger">
                  {dateError}
                </span>
              )}
            </label>
            {sale ? (
              <label>
                <span className={labelClass}>Comprador</span>
                <input
                  className={inputClass}
                  placeholder="Nombre del comprador (opcional)"
                  value={buyer}
                  onChange={(e) => setBuyer(e.target.value)}
                />
              </label>
            ) : (
              <label>
                <span className={labelClass}>Causa de muerte</span>
                <input
                  className={inputClass}
                  placeholder="Causa (opcional)"
                  value={cause}
                  onChange={(e) => setCause(e.target.value)}
                />
              </label>
            )}
            <label>
              <span className={labelClass}>
                Propietario {ficha ? <span className="text-content-muted">(opcional)</span> : <Star />}
              </span>
              {ficha ? (
                <input
                  className={inputClass}
                  list="exit-owner-options"
                  placeholder={owners.length ? 'Atribuir a... (deja vacio = c/u)' : 'Ej: Terval, Solmira...'}
                  value={override}
                  onChange={(e) => setOverride(e.target.value)}
                />
              ) : (
                <input
                  className={inputClass}
                  list="exit-owner-options"
                  placeholder={
                    owners.length ? 'Selecciona o escribe el propietario' : 'Ej: Terval, Solmira...'
                  }
                  value={owner}
                  onChange={(e) => setOwner(e.target.value)}
                />
              )}
            </label>
            {!ficha && (
              <>
                <HeadCountFields
                  quantity={quantity}
                  quantityError={quantityError}
                  animalType={animalType}
                  sex={sex}
                  onQuantity={setQuantity}
                  onAnimalType={setAnimalType}
                  onSex={setSex}
                />
                <label>
                  <span className={labelClass}>
                    Lote <Star />
                  </span>
                  <select className={inputClass} value={loteId} onChange={(e) => setLoteId(e.target.value)}>
                    <option value="">— Seleccionar —</option>
                    {lotes
                      .filter((l) => l.activo)
                      .map((l) => (
                        <option key={l.id} value={l.id}>
                          {l.nombre}
                        </option>
                      ))}
                  </select>
                </label>
                <TotalWeightField value={weight} onChange={setWeight} />
              </>
            )}
            <NotesField value={notes} onChange={setNotes} />
          </div>
          {!ficha && balanceMessage && (
            <p
              role="status"
              className="rounded-lg border border-semantic-warning/40 bg-semantic-warning/10 p-3 text-sm"
            >
              {balanceMessage}
            </p>
          )}
          {ficha && (
            <>
              <div className="flex flex-wrap items-center gap-2">
                <input
                  className={`${inputClass} flex-1`}
                  placeholder="Buscar por arete, chip o código..."
                  value={search}
                  onChange={(e) => setSearch(e.target.value)}
                />
                <select
                  aria-label="Filtrar por lote"
                  className={`${inputClass} w-auto`}
                  value={loteFilter}
                  onChange={(e) => setLoteFilter(e.target.value)}
                >
                  <option value={ALL}>Lote: Todos</option>
                  {lotes.map((l) => (
                    <option key={l.id} value={l.id}>
                      {l.nombre}
                    </option>
                  ))}
                  <option value={NO_LOTE}>Sin lote</option>
                </select>
                {placeholders > 0 && (
                  <label
                    className="flex items-center gap-1 text-xs"
                    title="Fichas auto-creadas por genealogía (sin datos reales). Completarlas o fusionarlas desde su ficha."
                  >
                    <input
                      type="checkbox"
                      checked={hidePlaceholders}
                      onChange={(e) => setHidePlaceholders(e.target.checked)}
                    />
                    Ocultar placeholders ({placeholders})
                  </label>
                )}
              </div>
              <div className="max-h-[16rem] overflow-y-auto rounded-lg border border-edge">
                {loading ? (
                  <p className="p-3 text-sm">Cargando animales...</p>
                ) : listed.length === 0 ? (
                  <p className="p-3 text-sm">
                    {animals.length === 0
                      ? 'No hay animales activos registrados.'
                      : 'Ningún animal coincide con el filtro.'}
                  </p>
                ) : (
                  <ScrollTable fixed={2}>
                    <table className="w-full text-left text-sm">
                      <thead className="text-xs text-content-muted">
                        <tr>
                          <th className="px-2 py-1">
                            <TableCheckbox
                              aria-label="Seleccionar todos"
                              checked={allListedSelected}
                              onChange={toggleAll}
                            />
                          </th>
                          <th className="px-2 py-1">Arete / Código</th>
                          <th className="px-2 py-1">Tipo</th>
                          <th className="px-2 py-1">Sexo</th>
                          <th className="px-2 py-1">Lote</th>
                        </tr>
                      </thead>
                      <tbody>
                        {listed.map((a) => (
                          <tr
                            key={a.id}
                            data-testid="exit-row"
                            className={`cursor-pointer border-t border-edge ${selectedSet.has(a.id) ? 'bg-accent/10' : ''}`}
                            onClick={() => toggle(a.id)}
                          >
                            <td className="px-2 py-1">
                              <TableCheckbox
                                aria-label={`Seleccionar ${a.code}`}
                                checked={selectedSet.has(a.id)}
                                onClick={(e) => e.stopPropagation()}
                                onChange={() => toggle(a.id)}
                              />
                            </td>
                            {/* Bounded, so the identity stays in view whole while the row scrolls. */}
                            <td className="max-w-[10rem] px-2 py-1 sm:max-w-[16rem]">
                              <AnimalIdentityCell
                                code={a.code}
                                displayName={a.display_name}
                                chipCode={a.chip_code}
                                practicalCode={a.practical_code}
                                isPlaceholder={a.origin === 'placeholder'}
                              />
                            </td>
                            <td className="px-2 py-1">{a.animal_type}</td>
                            <td className="px-2 py-1">{a.sex}</td>
                            <td className="px-2 py-1">{a.current_lote || '—'}</td>
                          </tr>
                        ))}
                      </tbody>
                    </table>
                  </ScrollTable>
                )}
              </div>
            </>
          )}
        </div>
        <footer className="flex flex-wrap items-center gap-3 border-t border-edge p-4">
          <p className="flex-1 text-xs text-content-muted">
            {ficha
              ? `${selected.length} seleccionado${selected.length === 1 ? '' : 's'}`
              : complete
                ? `${counted} ${animalType === 'bufalo' ? 'búfalo(s)' : 'vacuno(s)'} · ${owner.trim()}`
                : 'Completa los campos obligatorios'}
          </p>
          <button type="button" className="rounded-lg border border-edge px-4 py-2 text-sm" onClick={onClose}>
            Cancelar
          </button>
          <button
            type="button"
            disabled={saving || (ficha ? selected.length === 0 : !complete)}
            className="rounded-lg bg-semantic-danger px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
            onClick={() => void save()}
          >
            {saving
              ? 'Registrando...'
              : ficha
                ? `Dar de baja${selected.length > 0 ? ` ${selected.length}` : ''}`
                : `Registrar salida${complete ? ` (${counted})` : ''}`}
          </button>
        </footer>
      </div>
    </Modal>
  );
}
