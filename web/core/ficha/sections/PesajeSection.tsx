import { useDeferredValue, useEffect, useState } from 'react';
import { Minus, TrendingDown, TrendingUp } from 'lucide-react';
import { useAnimalFicha } from '../animalFichaContext';
import { updateAnimal } from '@/core/animals/animalService';
import { recordAnimalEvent } from '@/core/events/traceabilityService';
import { eventDateProblem, isDateRefusal } from '@/core/animals/lifeDates';
import { failureText } from '@/ui/notices/failureText';
import { farmToday } from '@/core/farmDay';
import type { ServiceContext } from '@/core/serviceContext';
import { trendDirection } from '@/core/trend';
import { loadWeighingHistory } from '../fichaService';
import { formatFichaDate } from '../formatFichaDate';
import { BUTTON, DateField, EmptyText, FigureCard, INPUT, LABEL, Placeholders, SaveBar } from '../fichaUi';
import {
  BODY_CONDITION_OPTIONS,
  computeWeighingGdp,
  weighingTrendPoints,
  type WeighingEntry,
} from '../weighings';

/** The animal's weighings (fattening and feed), its gain and trend, and a new weight. */
export function PesajeSection({
  animalId,
  birthDate,
  refresh,
  readContext,
}: {
  animalId: string;
  /** No weighing is dated before it. */
  birthDate?: string | null;
  refresh: () => void;
  /** The record's account and farm; without it the section reads the session itself. */
  readContext?: () => Promise<ServiceContext>;
}) {
  const { navigateToModule } = useAnimalFicha();
  const [entries, setEntries] = useState<WeighingEntry[] | null>(null);
  const [formOpen, setFormOpen] = useState(false);

  useEffect(() => {
    let current = true;
    loadWeighingHistory(animalId, readContext).then(
      (list) => current && setEntries(list),
      () => current && setEntries([]),
    );
    return () => {
      current = false;
    };
  }, [animalId, readContext]);

  if (!entries) return <Placeholders count={3} />;
  if (entries.length === 0) {
    return <EmptyText title="Sin pesajes" text="No se han registrado pesajes para este animal." />;
  }

  const gdp = computeWeighingGdp(entries);
  const max = Math.max(...entries.map((e) => e.weight));
  const points = weighingTrendPoints(entries);
  // A steady weight neither rises nor falls: it gets its own mark, not the falling one.
  const direction = gdp === null ? null : trendDirection(gdp);
  const gdpTone = direction === 'rising' ? 'success' : direction === 'falling' ? 'danger' : undefined;

  return (
    <div className="space-y-4">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Pesajes</h3>
        <div className="flex gap-2">
          <button type="button" className={BUTTON} onClick={() => navigateToModule('ceba')}>
            Ver módulo
          </button>
          <button type="button" className={BUTTON} onClick={() => setFormOpen((open) => !open)}>
            Registrar Peso
          </button>
        </div>
      </div>
      {formOpen && <WeightForm animalId={animalId} birthDate={birthDate} onSaved={refresh} />}
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4" data-testid="weighing-figures">
        <FigureCard label="Último Peso" value={`${entries[0].weight} kg`} />
        <FigureCard label="GDP" value={gdp === null ? '—' : `${gdp.toFixed(3)} kg/d`} tone={gdpTone} />
        <FigureCard label="Máximo" value={`${max} kg`} />
        <FigureCard label="Pesajes" value={entries.length} />
      </div>
      {points.length >= 2 && (
        <div className="rounded-xl border border-edge p-3">
          <p className="mb-2 flex items-center gap-2 text-sm font-medium">
            Tendencia de peso
            {direction === 'rising' && (
              <TrendingUp size={16} className="text-semantic-success" aria-label="Subiendo" />
            )}
            {direction === 'falling' && (
              <TrendingDown size={16} className="text-semantic-danger" aria-label="Bajando" />
            )}
            {direction === 'steady' && <Minus size={16} className="text-content-dim" aria-label="Estable" />}
          </p>
          {/* The line stretches with the card's width; the dots sit over it as round marks of their
              own, so a wide card does not draw them as ellipses. */}
          <div className="relative h-16 w-full" data-testid="weight-trend">
            <svg
              viewBox={`0 0 ${points.length * 20} 60`}
              className="absolute inset-0 h-full w-full"
              preserveAspectRatio="none"
            >
              <polyline
                points={points.map((p) => `${p.x},${p.y}`).join(' ')}
                fill="none"
                className="stroke-accent"
                strokeWidth={2}
                strokeLinejoin="round"
                strokeLinecap="round"
                vectorEffect="non-scaling-stroke"
              />
            </svg>
            {points.map((p, i) => (
              <span
                key={i}
                data-testid="weight-dot"
                className="absolute h-1.5 w-1.5 -translate-x-1/2 -translate-y-1/2 rounded-full bg-accent"
                style={{ left: `${(p.x / (points.length * 20)) * 100}%`, top: `${(p.y / 60) * 100}%` }}
              />
            ))}
          </div>
        </div>
      )}
      <WeighingList entries={entries} />
    </div>
  );
}

/** The rows the list draws with the figures; enough to fill the tallest screen. */
const FIRST_ROWS = 40;

function WeighingList({ entries }: { entries: readonly WeighingEntry[] }) {
  // The rows past the first screenful are drawn just after the figures, in a render the browser
  // may interrupt, so that a long history does not hold the section back.
  const count = useDeferredValue(entries.length, Math.min(entries.length, FIRST_ROWS));
  return (
    <div>
      <h4 className="mb-2 text-sm font-semibold">Historial de Pesajes</h4>
      {/* Below the fold the browser lays out and paints a row's content only once it nears the
          screen, with one row's height standing in till then. */}
      <ul className="divide-y divide-edge rounded-xl border border-edge text-sm">
        {entries.slice(0, count).map((e) => (
          <li
            key={`${e.source}-${e.id}`}
            className="flex justify-between px-3 py-2 [contain-intrinsic-size:auto_37px] [content-visibility:auto]"
          >
            <span>
              {e.weight} kg
              {e.body_condition !== null && (
                <span className="ml-2 text-content-dim">CC: {e.body_condition}/5</span>
              )}
            </span>
            <span className="text-content-dim">{formatFichaDate(e.date)}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

function WeightForm({
  animalId,
  birthDate,
  onSaved,
}: {
  animalId: string;
  birthDate?: string | null;
  onSaved: () => void;
}) {
  const [weight, setWeight] = useState('');
  const [condition, setCondition] = useState('');
  const [date, setDate] = useState(farmToday());
  const [saving, setSaving] = useState(false);
  const [dateError, setDateError] = useState('');
  const [error, setError] = useState('');
  const kg = Number(weight);
  const valid = weight.trim() !== '' && Number.isFinite(kg) && kg > 0;
  const today = farmToday();

  // The weighing first, then the current weight: a weighing the database refuses (dated outside
  // the animal's life) leaves "Peso Actual" as it was, and the form open with its values.
  const save = async () => {
    setError('');
    const problem = eventDateProblem('el pesaje', date, birthDate, today);
    setDateError(problem ?? '');
    if (problem) return;
    setSaving(true);
    try {
      await recordAnimalEvent({
        animal_id: animalId,
        event_type: 'weighing',
        occurred_at: date,
        source_module: 'ficha',
        payload: { weight: kg, body_condition: condition ? Number(condition) : null, source: 'event' },
      });
      await updateAnimal(animalId, { current_weight: kg });
      onSaved();
    } catch (failure) {
      const message = failureText(failure, 'No se pudo registrar el peso. Vuelve a intentarlo.');
      if (isDateRefusal(message)) setDateError(message);
      else setError(message);
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="space-y-2 rounded-xl border border-edge p-3" data-testid="weight-form">
      <h4 className="text-sm font-semibold">Registrar peso</h4>
      <div className="grid grid-cols-3 gap-2">
        <div>
          <label htmlFor="ficha-weight" className={LABEL}>
            Peso (kg) *
          </label>
          <input
            id="ficha-weight"
            type="number"
            min={1}
            step={0.5}
            placeholder="450"
            className={INPUT}
            value={weight}
            onChange={(e) => setWeight(e.target.value)}
          />
        </div>
        <div>
          <label htmlFor="ficha-condition" className={LABEL}>
            Condición corporal
          </label>
          <select
            id="ficha-condition"
            className={INPUT}
            value={condition}
            onChange={(e) => setCondition(e.target.value)}
          >
            <option value="">—</option>
            {BODY_CONDITION_OPTIONS.map((o) => (
              <option key={o.value} value={o.value}>
                {o.label}
              </option>
            ))}
          </select>
        </div>
        <DateField
          id="ficha-weight-date"
          value={date}
          min={birthDate?.slice(0, 10) || undefined}
          max={today}
          error={dateError}
          onChange={(value) => {
            setDate(value);
            setDateError('');
          }}
        />
      </div>
      {error && (
        <p role="alert" className="text-sm text-semantic-danger">
          {error}
        </p>
      )}
      <SaveBar disabled={!valid} saving={saving} onSave={() => void save()} />
    </div>
  );
}
