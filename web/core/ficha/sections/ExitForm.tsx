import { useState } from 'react';
import { farmToday } from '@/core/farmDay';
import { eventDateProblem, isDateRefusal } from '@/core/animals/lifeDates';
import type { FichaNeighbours } from '../fichaNeighbours';
import { BUTTON, DateField, INPUT, LABEL, PRIMARY } from '../fichaUi';
import { failureText } from '@/ui/notices/failureText';

type ExitType = 'vendido' | 'muerto';

/** What a sale or a death carries besides its date; a blank text is left out. */
export function exitMetadata(type: ExitType, text: string, notes: string): Record<string, string> {
  const metadata: Record<string, string> = {};
  const main = text.trim();
  const extra = notes.trim();
  if (main) metadata[type === 'vendido' ? 'buyer_name' : 'reason'] = main;
  if (extra) metadata.notes = extra;
  return metadata;
}

/**
 * Records the animal's sale or death. A date outside the animal's life is refused at the date
 * field, by the form before sending and by the database after; what was typed stays.
 */
export function ExitForm({
  animalId,
  birthDate,
  exitAnimals,
  onClose,
  onDone,
}: {
  animalId: string;
  birthDate?: string | null;
  exitAnimals: NonNullable<FichaNeighbours['herd']>['exitAnimals'];
  onClose: () => void;
  onDone: () => void;
}) {
  const [type, setType] = useState<ExitType>('vendido');
  const [date, setDate] = useState(farmToday());
  const [text, setText] = useState('');
  const [notes, setNotes] = useState('');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [dateError, setDateError] = useState('');
  const today = farmToday();

  const confirm = async () => {
    if (saving) return;
    setError('');
    const problem = eventDateProblem(type === 'vendido' ? 'la venta' : 'la muerte', date, birthDate, today);
    setDateError(problem ?? '');
    if (problem) return;
    setSaving(true);
    try {
      await exitAnimals([animalId], type, date, exitMetadata(type, text, notes));
      onClose();
      onDone();
    } catch (e) {
      const message = failureText(e, 'No se pudo registrar la baja. Vuelve a intentarlo.');
      if (isDateRefusal(message)) setDateError(message);
      else setError(message);
    } finally {
      setSaving(false);
    }
  };

  const choice = (value: ExitType, label: string) => (
    <button
      type="button"
      aria-pressed={type === value}
      className={`${BUTTON} ${type === value ? 'border-accent bg-accent/15 text-accent' : ''}`}
      onClick={() => setType(value)}
    >
      {label}
    </button>
  );

  return (
    <div className="space-y-2 rounded-xl border border-semantic-danger/30 p-3" data-testid="exit-form">
      <div className="flex items-center justify-between">
        <h4 className="text-sm font-semibold">Dar de baja</h4>
        <button type="button" className={BUTTON} onClick={onClose}>
          Cancelar
        </button>
      </div>
      <div className="flex gap-2">
        {choice('vendido', 'Venta')}
        {choice('muerto', 'Muerte')}
      </div>
      <div className="grid grid-cols-2 gap-2">
        <DateField
          id="ficha-exit-date"
          value={date}
          min={birthDate?.slice(0, 10) || undefined}
          max={today}
          error={dateError}
          onChange={(value) => {
            setDate(value);
            setDateError('');
          }}
        />
        <div>
          <label htmlFor="ficha-exit-text" className={LABEL}>
            {type === 'vendido' ? 'Comprador' : 'Causa'}
          </label>
          <input
            id="ficha-exit-text"
            className={INPUT}
            placeholder="Opcional"
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
        </div>
      </div>
      <div>
        <label htmlFor="ficha-exit-notes" className={LABEL}>
          Notas (opcional)
        </label>
        <input
          id="ficha-exit-notes"
          className={INPUT}
          value={notes}
          onChange={(e) => setNotes(e.target.value)}
        />
      </div>
      {error && (
        <p role="alert" className="rounded-lg bg-semantic-danger/10 p-2 text-sm text-semantic-danger">
          {error}
        </p>
      )}
      <div className="flex justify-end">
        <button type="button" className={PRIMARY} disabled={saving} onClick={() => void confirm()}>
          {saving ? 'Guardando...' : 'Confirmar baja'}
        </button>
      </div>
    </div>
  );
}
