import { useState } from 'react';
import { DIAGNOSES } from '@/core/health/healthCatalogues';
import { logAnimalEvent } from '@/core/events/traceabilityService';
import { farmToday } from '@/core/farmDay';
import { useAnimalFicha } from '../animalFichaContext';
import { useFichaNeighbours, type FichaHealthRecord, type FichaTreatment } from '../fichaNeighbours';
import { dayMonthYearToIso, formatFichaDate } from '../formatFichaDate';
import {
  BUTTON,
  DateField,
  EmptyText,
  FigureCard,
  INPUT,
  LABEL,
  Placeholders,
  SaveBar,
  TONE_TEXT,
} from '../fichaUi';
import { splitTreatments, treatmentBadge } from '../neighbourRules';
import { useFichaLoad } from '../useFichaLoad';
import { LoadFailure } from '@/ui/notices/LoadFailure';

interface HealthData {
  treatments: FichaTreatment[];
  records: FichaHealthRecord[];
}

const NONE: HealthData = { treatments: [], records: [] };

/** The animal's clinical treatments and health-plan records, and a health observation. */
export function SanidadSection({ animalId, refresh }: { animalId: string; refresh: () => void }) {
  const { health } = useFichaNeighbours();
  const { navigateToModule } = useAnimalFicha();
  const [formOpen, setFormOpen] = useState(false);
  const { data, failure, reload } = useFichaLoad<HealthData>(async () => {
    if (!health) return NONE;
    const [treatments, records] = await Promise.all([
      health.getAnimalActiveTreatments(animalId),
      health.loadTreatmentsForAnimal(animalId),
    ]);
    return { treatments, records };
  }, animalId);

  if (failure != null)
    return (
      <LoadFailure
        compact
        title="No se pudo cargar la sanidad del animal"
        failure={failure}
        onRetry={reload}
      />
    );
  if (!data) return <Placeholders count={3} />;
  const { treatments, records } = data;
  const total = treatments.length + records.length;
  if (total === 0) {
    return <EmptyText title="Sin tratamientos" text="No se han registrado tratamientos para este animal." />;
  }
  const { active, others } = splitTreatments(treatments);

  return (
    <div className="space-y-4">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Sanidad</h3>
        <div className="flex gap-2">
          <button type="button" className={BUTTON} onClick={() => navigateToModule('health')}>
            Ver módulo
          </button>
          <button type="button" className={BUTTON} onClick={() => setFormOpen((open) => !open)}>
            Registrar Observación
          </button>
        </div>
      </div>
      {formOpen && <ObservationForm animalId={animalId} onSaved={refresh} />}
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4" data-testid="health-figures">
        <FigureCard label="Activos" value={active.length} />
        <FigureCard label="Completados" value={others.length} />
        <FigureCard label="Registros" value={records.length} />
        <FigureCard label="Total" value={total} />
      </div>
      {active.length > 0 && (
        <div>
          <h4 className="mb-2 text-sm font-semibold">Tratamientos Activos</h4>
          <div className="space-y-2">
            {active.map((t) => (
              <TreatmentCard key={t.id} treatment={t} />
            ))}
          </div>
        </div>
      )}
      {others.length > 0 && (
        <div>
          <h4 className="mb-2 text-sm font-semibold">Historial ({others.length})</h4>
          <div className="space-y-2">
            {others.map((t) => (
              <TreatmentCard key={t.id} treatment={t} />
            ))}
          </div>
        </div>
      )}
      {records.length > 0 && (
        <div>
          <h4 className="mb-2 text-sm font-semibold">Registros Sanitarios ({records.length})</h4>
          <div className="space-y-2">
            {records.map((r) => (
              <RecordCard key={r.id} record={r} />
            ))}
          </div>
        </div>
      )}
    </div>
  );
}

const healthDate = (text: string | null | undefined) => formatFichaDate(dayMonthYearToIso(text));

function TreatmentCard({ treatment: t }: { treatment: FichaTreatment }) {
  const badge = treatmentBadge(t.estado);
  return (
    <div className="rounded-xl border border-edge p-3 text-sm" data-testid="treatment-card">
      <div className="flex items-center justify-between gap-2">
        <span className="break-words font-medium">{t.diagnostico || 'Tratamiento'}</span>
        <span className={`shrink-0 rounded-full bg-content/5 px-2 py-0.5 text-xs ${TONE_TEXT[badge.tone]}`}>
          {badge.label}
        </span>
      </div>
      <p className="text-content-dim">
        Inicio: {healthDate(t.fecha_inicio)} · Duración: {t.duracion_dias ?? '—'} días
      </p>
      {t.medicamentos.length > 0 && (
        <div className="mt-1 flex flex-wrap gap-1">
          {t.medicamentos.map((m, i) => (
            <span key={i} className="rounded-full bg-accent/10 px-2 py-0.5 text-xs text-accent">
              {m.medicamento}
            </span>
          ))}
        </div>
      )}
      {t.descripcion && <p className="mt-1 break-words italic text-content-dim">{t.descripcion}</p>}
    </div>
  );
}

function RecordCard({ record: r }: { record: FichaHealthRecord }) {
  return (
    <div className="rounded-xl border border-edge p-3 text-sm" data-testid="health-record-card">
      <div className="flex items-center justify-between gap-2">
        <span className="break-words font-medium">{r.medicamento}</span>
        <span
          className={`shrink-0 rounded-full bg-content/5 px-2 py-0.5 text-xs ${
            r.validacion ? TONE_TEXT.success : TONE_TEXT.warning
          }`}
        >
          {r.validacion ? 'Aplicado' : 'Pendiente'}
        </span>
      </div>
      <p className="text-content-dim">
        {[healthDate(r.fecha_aplicacion), r.tipo, r.lote ? `Lote: ${r.lote}` : null]
          .filter(Boolean)
          .join(' · ')}
      </p>
      {r.diagnostico && <p className={`break-words ${TONE_TEXT.warning}`}>{r.diagnostico}</p>}
      {r.descripcion && <p className="break-words italic text-content-dim">{r.descripcion}</p>}
    </div>
  );
}

function ObservationForm({ animalId, onSaved }: { animalId: string; onSaved: () => void }) {
  const [diagnosis, setDiagnosis] = useState('');
  const [date, setDate] = useState(farmToday());
  const [notes, setNotes] = useState('');
  const [saving, setSaving] = useState(false);

  const save = async () => {
    setSaving(true);
    const trimmed = notes.trim();
    // The feed write never fails towards the page; the form closes with the record's reload.
    await logAnimalEvent({
      animal_id: animalId,
      event_type: 'health_observation',
      occurred_at: date,
      source_module: 'ficha',
      payload: { diagnostico: diagnosis },
      ...(trimmed ? { notes: trimmed } : {}),
    });
    setSaving(false);
    onSaved();
  };

  return (
    <div className="space-y-2 rounded-xl border border-edge p-3" data-testid="observation-form">
      <h4 className="text-sm font-semibold">Registrar observación sanitaria</h4>
      <div className="grid grid-cols-2 gap-2">
        <div>
          <label htmlFor="ficha-diagnosis" className={LABEL}>
            Diagnóstico *
          </label>
          <select
            id="ficha-diagnosis"
            className={INPUT}
            value={diagnosis}
            onChange={(e) => setDiagnosis(e.target.value)}
          >
            <option value="">Seleccionar...</option>
            {DIAGNOSES.map((d) => (
              <option key={d} value={d}>
                {d}
              </option>
            ))}
          </select>
        </div>
        <DateField id="ficha-observation-date" value={date} onChange={setDate} />
      </div>
      <textarea
        rows={2}
        className={INPUT}
        placeholder="Observaciones adicionales (opcional)"
        value={notes}
        onChange={(e) => setNotes(e.target.value)}
      />
      <SaveBar disabled={!diagnosis} saving={saving} onSave={() => void save()} />
    </div>
  );
}
