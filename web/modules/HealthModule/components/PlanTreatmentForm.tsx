import { useState, type FormEvent } from 'react';
import { TREATMENT_PRODUCTS, TREATMENT_TYPES } from '@/core/health/healthCatalogues';
import { farmToday, toIsoDate } from '@/platform/bridge/dates';
import {
  CUSTOM_OPTION,
  defaultInterval,
  intervalChoices,
  MAX_CUSTOM_INTERVAL,
  nextPlanDate,
} from '../services/planRules';
import type { PlanTreatment } from '../services/planTypes';
import { AnimalSearchField } from './AnimalSearchField';
import { TitledDialog } from '@/ui/dialogs';
import { LoteSelect } from './LoteSelect';
import { FIELD_CLASS, INPUT_CLASS, LABEL_CLASS } from './formStyles';
import { LabelledInput, SaveCancelButtons } from './FormParts';

interface PlanTreatmentFormProps {
  treatment: PlanTreatment | null;
  onSave: (record: PlanTreatment) => void;
  onCancel: () => void;
}

const toDisplay = (iso: string) => {
  const [y, m, d] = iso.split('-');
  return `${d}/${m}/${y}`;
};

/** The window in which a health-plan entry is written or edited. */
export function PlanTreatmentForm({ treatment, onSave, onCancel }: PlanTreatmentFormProps) {
  const initialTipo = treatment?.tipo ?? TREATMENT_TYPES[0];
  const initialDays = treatment ? treatment.dias_reaplicacion : defaultInterval(initialTipo);
  const [fecha, setFecha] = useState(treatment ? toIsoDate(treatment.fecha_aplicacion) : farmToday());
  const [cantidad, setCantidad] = useState(String(treatment?.cantidad ?? 0));
  const [lote, setLote] = useState(treatment?.lote ?? '');
  const [animal, setAnimal] = useState({
    id: treatment?.animal_id ?? null,
    code: treatment?.animal_code ?? null,
  });
  const [diagnostico, setDiagnostico] = useState(treatment?.diagnostico ?? '');
  const [descripcion, setDescripcion] = useState(treatment?.descripcion ?? '');
  const [tipo, setTipo] = useState(initialTipo);
  const [medicamento, setMedicamento] = useState(treatment?.medicamento ?? TREATMENT_PRODUCTS[0]);
  const [days, setDays] = useState(initialDays);
  const [custom, setCustom] = useState(
    treatment ? !intervalChoices(initialTipo).some((c) => c.days === initialDays) : false,
  );
  const [customText, setCustomText] = useState(String(initialDays));
  const [validacion, setValidacion] = useState(treatment?.validacion ?? false);
  const [message, setMessage] = useState('');

  const choices = intervalChoices(tipo);

  const changeTipo = (next: string) => {
    setTipo(next);
    // A blank form follows the type's default; an edited entry keeps its interval.
    if (!treatment) {
      setDays(defaultInterval(next));
      setCustom(false);
    }
  };

  const submit = (e: FormEvent) => {
    e.preventDefault();
    setMessage('');
    const quantity = Number(cantidad);
    if (!medicamento.trim()) return setMessage('El medicamento es obligatorio');
    if (!(quantity > 0)) return setMessage('La cantidad debe ser mayor a 0');
    if (!fecha) return setMessage('La fecha de aplicación es obligatoria');
    onSave({
      id: treatment?.id && treatment.id.trim() ? treatment.id : '',
      fecha_aplicacion: toDisplay(fecha),
      cantidad: quantity,
      lote,
      tipo,
      medicamento,
      dias_reaplicacion: days,
      fecha_proxima: nextPlanDate(fecha, days),
      validacion,
      animal_id: animal.id,
      animal_code: animal.code,
      diagnostico: diagnostico.trim() || null,
      descripcion: descripcion.trim() || null,
    });
  };

  return (
    <TitledDialog
      title={treatment ? 'Editar Tratamiento' : 'Nuevo Tratamiento'}
      titleId="plan-form-title"
      onClose={onCancel}
    >
      <form className="space-y-3" onSubmit={submit} noValidate={false}>
        <div className="grid grid-cols-2 gap-3">
          <LabelledInput
            id="plan-fecha"
            label="Fecha de Aplicación"
            type="date"
            value={fecha}
            onChange={(e) => setFecha(e.target.value)}
          />
          <LabelledInput
            id="plan-cantidad"
            label="Cantidad (Animales)"
            type="number"
            step={1}
            value={cantidad}
            onChange={(e) => setCantidad(e.target.value)}
          />
        </div>
        <LoteSelect value={lote} onChange={setLote} />
        <AnimalSearchField
          animalId={animal.id}
          animalCode={animal.code}
          onPick={(id, code) => setAnimal({ id, code })}
        />
        <div className="grid grid-cols-2 gap-3">
          <LabelledInput
            id="plan-diagnostico"
            label="Diagnostico"
            placeholder="Ej: Mastitis, Parasitosis..."
            value={diagnostico}
            onChange={(e) => setDiagnostico(e.target.value)}
          />
          <LabelledInput
            id="plan-descripcion"
            label="Descripcion / Sintomas"
            placeholder="Ej: Fiebre, cojera..."
            value={descripcion}
            onChange={(e) => setDescripcion(e.target.value)}
          />
        </div>
        <fieldset>
          <legend className={LABEL_CLASS}>Tipo de Tratamiento</legend>
          <div className="flex flex-wrap gap-2">
            {TREATMENT_TYPES.map((t) => (
              <button
                key={t}
                type="button"
                aria-pressed={t === tipo}
                className={`rounded-lg border px-3 py-1 text-xs ${
                  t === tipo ? 'border-accent bg-accent text-white' : 'border-edge text-content-dim'
                }`}
                onClick={() => changeTipo(t)}
              >
                {t}
              </button>
            ))}
          </div>
        </fieldset>
        <LabelledInput
          id="plan-medicamento"
          label="Medicamento"
          suggestions={TREATMENT_PRODUCTS}
          placeholder="Seleccione o escriba..."
          value={medicamento}
          onChange={(e) => setMedicamento(e.target.value)}
        />
        <div>
          <label className={LABEL_CLASS} htmlFor="plan-frecuencia">
            Frecuencia de Reaplicación
          </label>
          <select
            id="plan-frecuencia"
            className={INPUT_CLASS}
            value={custom ? CUSTOM_OPTION : String(days)}
            onChange={(e) => {
              if (e.target.value === CUSTOM_OPTION) {
                setCustom(true);
                setCustomText(String(days));
              } else {
                setCustom(false);
                setDays(Number(e.target.value));
              }
            }}
          >
            {choices.map((c) => (
              <option key={c.days} value={String(c.days)}>
                {c.label}
              </option>
            ))}
            <option value={CUSTOM_OPTION}>{CUSTOM_OPTION}</option>
          </select>
          {custom && (
            <div className="mt-2 flex items-center gap-2">
              <input
                aria-label="Días personalizados"
                type="number"
                min={1}
                max={MAX_CUSTOM_INTERVAL}
                placeholder="Días"
                className={`${FIELD_CLASS} w-28`}
                value={customText}
                onChange={(e) => {
                  setCustomText(e.target.value);
                  const n = Number(e.target.value);
                  if (e.target.value !== '' && Number.isInteger(n) && n > 0) setDays(n);
                }}
              />
              <span className="text-xs text-content-dim">días personalizados</span>
            </div>
          )}
        </div>
        <label className="flex items-center gap-2 text-sm">
          <input type="checkbox" checked={validacion} onChange={(e) => setValidacion(e.target.checked)} />
          Ya Aplicado
        </label>
        {message && (
          <p role="alert" className="text-sm text-semantic-danger">
            {message}
          </p>
        )}
        <SaveCancelButtons onCancel={onCancel} />
      </form>
    </TitledDialog>
  );
}
