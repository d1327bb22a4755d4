import { useEffect, useState, type FormEvent } from 'react';
import { Plus, Trash2 } from 'lucide-react';
import {
  ADMINISTRATION_ROUTES,
  administrationRoute,
  DIAGNOSES,
  DOSE_FREQUENCIES,
  TREATMENT_PRODUCTS,
} from '@/core/health/healthCatalogues';
import { useLotes } from '@/core/lotes/useLotes';
import { isoToDisplayDate, farmToday, toIsoDateLoose } from '@/platform/bridge/dates';
import { ToastContainer, useToast } from '@/ui/notices';
import type { ActiveTreatment, TreatmentMedication } from '../services/activeTreatmentTypes';
import {
  buildTreatmentFromForm,
  checkTreatmentForm,
  DURATION_CHOICES,
  type MedicationRow,
} from '../services/treatmentForm';
import { TitledDialog } from '@/ui/dialogs';
import { LoteSelect } from './LoteSelect';
import { FIELD_CLASS, INPUT_CLASS, LABEL_CLASS } from './formStyles';
import { LabelledInput, SaveCancelButtons, Suggestions } from './FormParts';

interface ActiveTreatmentFormProps {
  treatment: ActiveTreatment | null;
  onSave: (treatment: ActiveTreatment) => void;
  onCancel: () => void;
}

const CUSTOM_FREQUENCY = 'Personalizado…';
const CUSTOM_DURATION = 'custom';
const QUICK_KG = [10, 20, 25, 50, 100];

const newRow = (medicamento = ''): MedicationRow => ({
  medicamento,
  ml_por_kg: 1,
  kg_referencia: 50,
  frecuencia: 'Cada 24 horas',
  dose_mode: 'por_peso',
});

/** A number typed into a field, or 0 when it is not one. */
const numberOrZero = (text: string) => {
  const n = parseFloat(text);
  return Number.isFinite(n) ? n : 0;
};

function rowSummary(row: TreatmentMedication): string {
  const parts = [
    row.dose_mode === 'unica'
      ? `${row.dosis_ml ?? 0} ml — dosis única`
      : `${row.ml_por_kg} ml por cada ${row.kg_referencia} kg de peso`,
    row.intervalo_horas !== undefined ? `Cada ${row.intervalo_horas} h` : row.frecuencia,
    row.duracion_dias && row.duracion_dias > 0
      ? `${row.duracion_dias} ${row.duracion_dias === 1 ? 'día' : 'días'}`
      : 'igual al tratamiento',
  ];
  const route = administrationRoute(row.via);
  if (route) parts.push(`${route.label} (${route.short})`);
  return parts.join(' • ');
}

/** The window in which a clinical treatment of one animal is written or edited. */
export function ActiveTreatmentForm({ treatment, onSave, onCancel }: ActiveTreatmentFormProps) {
  const toast = useToast();
  const { loteNames } = useLotes();
  const listed = (days: number) => (DURATION_CHOICES as readonly number[]).includes(days);
  const [animalId, setAnimalId] = useState(treatment?.animal_id ?? '');
  const [animalType, setAnimalType] = useState(treatment?.animal_type ?? 'Vacuno');
  const [lote, setLote] = useState(treatment?.lote ?? loteNames[0] ?? '');
  const [diagnostico, setDiagnostico] = useState(treatment?.diagnostico ?? '');
  const [descripcion, setDescripcion] = useState(treatment?.descripcion ?? '');
  // The farm's calendar date, not the UTC one.
  const [fecha, setFecha] = useState(treatment ? toIsoDateLoose(treatment.fecha_inicio) : farmToday());
  const [duration, setDuration] = useState(treatment?.duracion_dias ?? 5);
  const [customDuration, setCustomDuration] = useState<string | null>(
    treatment && !listed(treatment.duracion_dias) ? String(treatment.duracion_dias) : null,
  );
  const [responsible, setResponsible] = useState(treatment?.responsible ?? '');
  const [rows, setRows] = useState<MedicationRow[]>(() =>
    treatment?.medicamentos.length
      ? treatment.medicamentos.map((m) => ({ ...m, dose_mode: m.dose_mode ?? 'por_peso' }))
      : [newRow(TREATMENT_PRODUCTS[0])],
  );

  useEffect(() => {
    if (!treatment && !lote && loteNames.length) setLote(loteNames[0]);
  }, [treatment, lote, loteNames]);

  const patchRow = (index: number, patch: Partial<MedicationRow>, drop: (keyof MedicationRow)[] = []) =>
    setRows((list) =>
      list.map((row, i) => {
        if (i !== index) return row;
        const next: MedicationRow = { ...row, ...patch };
        for (const key of drop) delete next[key];
        return next;
      }),
    );

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const fields = { animalId, diagnostico, fecha, rows, customDuration };
    const problem = checkTreatmentForm(fields);
    if (problem) {
      toast.error(problem);
      return;
    }
    onSave(
      buildTreatmentFromForm(treatment, {
        ...fields,
        animalType,
        lote,
        descripcion,
        duration,
        responsible,
        fechaDisplay: isoToDisplayDate(fecha),
      }),
    );
  };

  return (
    <TitledDialog
      title={treatment ? 'Editar Tratamiento' : 'Nuevo Tratamiento Activo'}
      titleId="active-form-title"
      onClose={onCancel}
      size="xl"
    >
      <form className="space-y-3" onSubmit={submit}>
        <div className="grid grid-cols-2 gap-3">
          <LabelledInput
            id="at-animal"
            label="ID del Animal"
            placeholder="Ej: 123, Negra, ..."
            value={animalId}
            onChange={(e) => setAnimalId(e.target.value)}
          />
          <div>
            <span className={LABEL_CLASS}>Tipo</span>
            <div className="flex gap-2">
              {['Vacuno', 'Bufalo'].map((kind) => (
                <button
                  key={kind}
                  type="button"
                  aria-pressed={animalType === kind}
                  className={`flex-1 rounded-lg border px-3 py-2 text-sm ${
                    animalType === kind
                      ? 'border-accent bg-accent text-white'
                      : 'border-edge text-content-dim'
                  }`}
                  onClick={() => setAnimalType(kind)}
                >
                  {kind === 'Vacuno' ? '🐄' : '🐃'} {kind}
                </button>
              ))}
            </div>
          </div>
        </div>
        <LoteSelect value={lote} onChange={setLote} />
        <LabelledInput
          id="at-diagnostico"
          label="Diagnóstico / Sospecha"
          suggestions={DIAGNOSES}
          placeholder="Seleccione o escriba..."
          value={diagnostico}
          onChange={(e) => setDiagnostico(e.target.value)}
        />
        <div>
          <label className={LABEL_CLASS} htmlFor="at-descripcion">
            Descripción / Síntomas (Opcional)
          </label>
          <textarea
            id="at-descripcion"
            rows={2}
            className={INPUT_CLASS}
            placeholder="Describe los síntomas observados..."
            value={descripcion}
            onChange={(e) => setDescripcion(e.target.value)}
          />
        </div>
        <div className="grid grid-cols-2 gap-3">
          <LabelledInput
            id="at-fecha"
            label="Fecha de Inicio"
            type="date"
            value={fecha}
            onChange={(e) => setFecha(e.target.value)}
          />
          <div>
            <label className={LABEL_CLASS} htmlFor="at-duracion">
              Duración (Días)
            </label>
            <select
              id="at-duracion"
              className={INPUT_CLASS}
              value={customDuration !== null ? CUSTOM_DURATION : String(duration)}
              onChange={(e) => {
                if (e.target.value === CUSTOM_DURATION) setCustomDuration(String(duration));
                else {
                  setCustomDuration(null);
                  setDuration(Number(e.target.value));
                }
              }}
            >
              {DURATION_CHOICES.map((d) => (
                <option key={d} value={String(d)}>
                  {d === 1 ? '1 día' : `${d} días`}
                </option>
              ))}
              <option value={CUSTOM_DURATION}>Personalizado...</option>
            </select>
            {customDuration !== null && (
              <div className="mt-2 flex items-center gap-2">
                <input
                  aria-label="Duración personalizada"
                  type="number"
                  min={1}
                  max={365}
                  placeholder="Días"
                  className={`${FIELD_CLASS} w-24`}
                  value={customDuration}
                  onChange={(e) => setCustomDuration(e.target.value)}
                />
                <span className="text-xs text-content-dim">días personalizados</span>
              </div>
            )}
          </div>
        </div>
        <LabelledInput
          id="at-responsable"
          label="Responsable (Opcional)"
          placeholder="Nombre del encargado"
          value={responsible}
          onChange={(e) => setResponsible(e.target.value)}
        />
        <fieldset className="space-y-3">
          <div className="flex items-center justify-between">
            <legend className="text-sm font-semibold">Medicamentos</legend>
            <button
              type="button"
              className="flex items-center gap-1 text-xs text-accent"
              onClick={() => setRows((list) => [...list, newRow()])}
            >
              <Plus size={14} /> Agregar
            </button>
          </div>
          {rows.map((row, index) => (
            <div
              key={index}
              data-testid="medication-row"
              className="space-y-2 rounded-lg border border-edge p-3"
            >
              <div className="flex items-end gap-2">
                <div className="flex-1">
                  <label className={LABEL_CLASS} htmlFor={`med-name-${index}`}>
                    Medicamento
                  </label>
                  <input
                    id={`med-name-${index}`}
                    list="at-products"
                    className={INPUT_CLASS}
                    placeholder="Medicamento"
                    value={row.medicamento}
                    onChange={(e) => patchRow(index, { medicamento: e.target.value })}
                  />
                </div>
                {rows.length > 1 && (
                  <button
                    type="button"
                    aria-label="Eliminar medicamento"
                    className="pb-2 text-semantic-danger"
                    onClick={() => setRows((list) => list.filter((_, i) => i !== index))}
                  >
                    <Trash2 size={16} />
                  </button>
                )}
              </div>
              <div role="group" aria-label="Modo de dosis" className="flex gap-2">
                {(
                  [
                    ['por_peso', 'Por peso'],
                    ['unica', 'Dosis única'],
                  ] as const
                ).map(([mode, label]) => (
                  <button
                    key={mode}
                    type="button"
                    aria-pressed={row.dose_mode === mode}
                    className={`rounded-lg border px-3 py-1 text-xs ${
                      row.dose_mode === mode
                        ? 'border-accent bg-accent text-white'
                        : 'border-edge text-content-dim'
                    }`}
                    onClick={() => patchRow(index, { dose_mode: mode })}
                  >
                    {label}
                  </button>
                ))}
              </div>
              {row.dose_mode === 'unica' ? (
                <div>
                  <label className={LABEL_CLASS} htmlFor={`med-ml-${index}`}>
                    ML totales (dosis)
                  </label>
                  <input
                    id={`med-ml-${index}`}
                    type="number"
                    step={0.1}
                    min={0.1}
                    placeholder="Ej: 10"
                    className={INPUT_CLASS}
                    value={row.dosis_ml ?? ''}
                    onChange={(e) => patchRow(index, { dosis_ml: numberOrZero(e.target.value) })}
                  />
                </div>
              ) : (
                <div className="grid grid-cols-2 gap-2">
                  <div>
                    <label className={LABEL_CLASS} htmlFor={`med-mlkg-${index}`}>
                      ML
                    </label>
                    <input
                      id={`med-mlkg-${index}`}
                      type="number"
                      step={0.1}
                      min={0.1}
                      className={INPUT_CLASS}
                      value={row.ml_por_kg}
                      onChange={(e) => patchRow(index, { ml_por_kg: numberOrZero(e.target.value) })}
                    />
                  </div>
                  <div>
                    <label className={LABEL_CLASS} htmlFor={`med-kg-${index}`}>
                      Kg de referencia
                    </label>
                    <input
                      id={`med-kg-${index}`}
                      type="number"
                      step={1}
                      min={1}
                      max={2000}
                      placeholder="Kg"
                      className={INPUT_CLASS}
                      value={row.kg_referencia}
                      onChange={(e) => patchRow(index, { kg_referencia: numberOrZero(e.target.value) })}
                    />
                    <div className="mt-1 flex flex-wrap gap-1">
                      {QUICK_KG.map((kg) => (
                        <button
                          key={kg}
                          type="button"
                          className={`rounded border px-2 text-[11px] ${
                            row.kg_referencia === kg
                              ? 'border-accent text-accent'
                              : 'border-edge text-content-dim'
                          }`}
                          onClick={() => patchRow(index, { kg_referencia: kg })}
                        >
                          {kg}
                        </button>
                      ))}
                      {!QUICK_KG.includes(row.kg_referencia) && (
                        <span className="text-[11px] text-content-muted">{row.kg_referencia} (custom)</span>
                      )}
                    </div>
                  </div>
                </div>
              )}
              <div className="grid grid-cols-2 gap-2">
                <div>
                  <label className={LABEL_CLASS} htmlFor={`med-freq-${index}`}>
                    Frecuencia
                  </label>
                  <select
                    id={`med-freq-${index}`}
                    className={INPUT_CLASS}
                    value={row.intervalo_horas !== undefined ? CUSTOM_FREQUENCY : row.frecuencia}
                    onChange={(e) => {
                      if (e.target.value === CUSTOM_FREQUENCY) {
                        patchRow(index, { intervalo_horas: 36, frecuencia: 'Cada 36 horas' });
                      } else patchRow(index, { frecuencia: e.target.value }, ['intervalo_horas']);
                    }}
                  >
                    {DOSE_FREQUENCIES.map((f) => (
                      <option key={f.label} value={f.label}>
                        {f.label}
                      </option>
                    ))}
                    <option value={CUSTOM_FREQUENCY}>{CUSTOM_FREQUENCY}</option>
                  </select>
                  {row.intervalo_horas !== undefined && (
                    <div className="mt-2 flex items-center gap-2">
                      <input
                        aria-label="Horas entre dosis"
                        type="number"
                        min={1}
                        max={720}
                        className={`${FIELD_CLASS} w-24`}
                        value={row.intervalo_horas || ''}
                        onChange={(e) => {
                          const n = parseInt(e.target.value, 10);
                          if (Number.isFinite(n) && n > 0) {
                            patchRow(index, { intervalo_horas: n, frecuencia: `Cada ${n} horas` });
                          } else patchRow(index, { intervalo_horas: 0 });
                        }}
                      />
                      <span className="text-xs text-content-dim">horas entre dosis</span>
                    </div>
                  )}
                </div>
                <div>
                  <label className={LABEL_CLASS} htmlFor={`med-via-${index}`}>
                    Vía de administración
                  </label>
                  <select
                    id={`med-via-${index}`}
                    className={INPUT_CLASS}
                    value={row.via ?? ''}
                    onChange={(e) =>
                      e.target.value ? patchRow(index, { via: e.target.value }) : patchRow(index, {}, ['via'])
                    }
                  >
                    <option value="">— sin especificar —</option>
                    {ADMINISTRATION_ROUTES.map((r) => (
                      <option key={r.value} value={r.value}>
                        {r.label} ({r.short})
                      </option>
                    ))}
                  </select>
                </div>
              </div>
              <div>
                <label className={LABEL_CLASS} htmlFor={`med-dur-${index}`}>
                  Duración de este medicamento (Opcional)
                </label>
                <div className="flex items-center gap-2">
                  <input
                    id={`med-dur-${index}`}
                    type="number"
                    min={1}
                    max={365}
                    placeholder="vacío = usa la del tratamiento"
                    className={`${FIELD_CLASS} w-56`}
                    value={row.duracion_dias ?? ''}
                    onChange={(e) =>
                      e.target.value === ''
                        ? patchRow(index, {}, ['duracion_dias'])
                        : patchRow(index, { duracion_dias: parseInt(e.target.value, 10) || 0 })
                    }
                  />
                  <span className="text-xs text-content-dim">días</span>
                  {row.duracion_dias !== undefined && row.duracion_dias > 0 && (
                    <button
                      type="button"
                      className="text-xs text-accent"
                      onClick={() => patchRow(index, {}, ['duracion_dias'])}
                    >
                      usar la del tratamiento
                    </button>
                  )}
                </div>
              </div>
              <p className="text-xs text-content-muted">{rowSummary(row)}</p>
            </div>
          ))}
          <Suggestions id="at-products" options={TREATMENT_PRODUCTS} />
        </fieldset>
        <SaveCancelButtons onCancel={onCancel} />
      </form>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </TitledDialog>
  );
}
