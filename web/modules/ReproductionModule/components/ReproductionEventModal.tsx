import { useEffect, useMemo, useRef, useState } from 'react';
import { X } from 'lucide-react';
import { Modal } from '@/ui/dialogs/Modal';
import { useModuleFeatureFlags } from '@/core/featureFlags/useModuleFeatureFlags';
import { farmToday } from '@/core/farmDay';
import { loadReproductionMales, registerReproductionEvent } from '../services/reproductionService';
import {
  LOSS_CAUSE_SUGGESTIONS,
  lossCategory,
  sireOptionLabel,
  validateReproductionEvent,
} from '../services/eventValidation';
import {
  CYCLE_STATUS_LABELS,
  CYCLE_STATUS_TONES,
  type PregnancyCheckMethod,
  type PregnancyCheckResult,
  type ReproductionAnimal,
  type ReproductionCycleStatus,
  type ReproductionDashboardItem,
  type ReproductionEventInput,
  type ReproductionEventType,
  type ServiceMode,
} from '../services/reproductionTypes';
import { Button, Field, inputClass, Pill } from './pieces';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  item: ReproductionDashboardItem;
  initialEventType: ReproductionEventType;
  onClose: () => void;
  onSaved: () => void;
  onError: (message: string) => void;
}

const EVENT_TYPES: [ReproductionEventType, string][] = [
  ['heat', 'Registrar celo'],
  ['service', 'Registrar servicio'],
  ['pregnancy_check', 'Registrar chequeo'],
  ['pregnancy_loss', 'Registrar perdida'],
  ['cycle_note', 'Registrar nota'],
];
const METHODS: [PregnancyCheckMethod, string][] = [
  ['ultrasound', 'Ecografia'],
  ['palpation', 'Palpacion'],
  ['pag_blood', 'PAG sangre'],
  ['pag_milk', 'PAG leche'],
  ['other', 'Otro'],
];
const RESULTS: [PregnancyCheckResult, string][] = [
  ['positive', 'Positiva'],
  ['negative', 'Negativa'],
  ['inconclusive', 'Inconclusa'],
];

export function ReproductionEventModal({ item, initialEventType, onClose, onSaved, onError }: Props) {
  const { isEnabled } = useModuleFeatureFlags();
  const [eventType, setEventType] = useState(initialEventType);
  const [eventDate, setEventDate] = useState(farmToday());
  const [serviceMode, setServiceMode] = useState<ServiceMode>(item.last_service_mode ?? 'natural');
  const [sireLabel, setSireLabel] = useState('');
  const [semen, setSemen] = useState({ code: '', breed: '', origin: '' });
  const [embryoCode, setEmbryoCode] = useState('');
  const [donorMotherLabel, setDonorMotherLabel] = useState('');
  const [method, setMethod] = useState<PregnancyCheckMethod>('ultrasound');
  const [result, setResult] = useState<PregnancyCheckResult>('inconclusive');
  const [notes, setNotes] = useState('');
  const [lossAge, setLossAge] = useState('');
  const [lossCause, setLossCause] = useState('');
  const [lossTreatment, setLossTreatment] = useState('');
  const [males, setMales] = useState<ReproductionAnimal[]>([]);
  const [malesLoading, setMalesLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const malesAsked = useRef(false);
  const savingRef = useRef(false);

  useEffect(() => {
    if (eventType !== 'service' || malesAsked.current) return;
    malesAsked.current = true;
    let open = true;
    setMalesLoading(true);
    loadReproductionMales()
      .then((list) => open && setMales(list))
      .catch(() => undefined)
      .finally(() => open && setMalesLoading(false));
    return () => {
      open = false;
    };
  }, [eventType]);

  const sireOptions = useMemo(() => {
    const byLabel = new Map<string, string>();
    for (const male of males) if (male.species === item.species) byLabel.set(sireOptionLabel(male), male.id);
    return byLabel;
  }, [males, item.species]);
  const sireAnimalId = sireLabel.trim() ? (sireOptions.get(sireLabel.trim()) ?? null) : null;

  const objections = validateReproductionEvent(item, {
    eventType,
    eventDate,
    lossGestationalAgeDays: lossAge,
  });
  const advanced = isEnabled('reproduction.ia_advanced');
  const category = eventType === 'pregnancy_loss' ? lossCategory(lossAge) : null;

  const save = async () => {
    if (savingRef.current) return;
    if (objections.length) {
      onError(objections[0]);
      return;
    }
    const input: ReproductionEventInput = {
      cycleId: item.id,
      motherAnimalId: item.mother_animal_id,
      eventType,
      eventDate,
    };
    if (eventType === 'service') {
      input.serviceMode = serviceMode;
      if (sireLabel) input.sireLabel = sireLabel;
      if (sireAnimalId) input.sireAnimalId = sireAnimalId;
      if (serviceMode !== 'natural' && advanced) {
        if (semen.code) input.semenCode = semen.code;
        if (semen.breed) input.semenBreed = semen.breed;
        if (semen.origin) input.semenOrigin = semen.origin;
      }
      if ((serviceMode === 'te' || serviceMode === 'fiv') && embryoCode) input.embryoCode = embryoCode;
    }
    if (eventType === 'pregnancy_check') {
      input.pregnancyCheckMethod = method;
      input.pregnancyCheckResult = result;
    }
    if (eventType === 'pregnancy_loss') {
      if (lossAge !== '') input.lossGestationalAgeDays = Number(lossAge);
      if (lossCause.trim()) input.lossCause = lossCause.trim();
      if (lossTreatment.trim()) input.lossTreatment = lossTreatment.trim();
    }
    if (notes) input.notes = notes;
    savingRef.current = true;
    setSaving(true);
    try {
      await registerReproductionEvent(input);
      onSaved();
    } catch (error) {
      onError(failureText(error, 'No se pudo guardar el evento. Vuelve a intentarlo.'));
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  };

  const status = item.cycle_status as ReproductionCycleStatus;
  const semenFields = (labels: [string, string, string], placeholders: [string, string, string]) => (
    <div className="grid grid-cols-3 gap-2">
      {(['code', 'breed', 'origin'] as const).map((key, i) => (
        <Field key={key} label={labels[i]}>
          <input
            className={inputClass}
            placeholder={placeholders[i]}
            value={semen[key]}
            onChange={(e) => setSemen({ ...semen, [key]: e.target.value })}
          />
        </Field>
      ))}
    </div>
  );

  return (
    <Modal isOpen onClose={onClose} size="xl" labelledBy="reproduction-event-title">
      <div className="flex max-h-[90vh] flex-col gap-4 overflow-y-auto rounded-2xl border border-edge bg-surface-card p-5">
        <header className="flex items-start justify-between gap-3">
          <div>
            <h2 id="reproduction-event-title" className="text-lg font-semibold text-content">
              {item.mother_name || item.mother_code}
            </h2>
            <div className="flex items-center gap-2 text-sm text-content-muted">
              <span>{item.mother_code}</span>
              <Pill tone={CYCLE_STATUS_TONES[status] ?? 'neutral'}>
                {CYCLE_STATUS_LABELS[status] ?? item.cycle_status}
              </Pill>
            </div>
          </div>
          <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-muted">
            <X size={18} />
          </button>
        </header>

        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          <Field label="Tipo de evento">
            <select
              className={inputClass}
              value={eventType}
              onChange={(e) => setEventType(e.target.value as ReproductionEventType)}
            >
              {EVENT_TYPES.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Fecha">
            <input
              type="date"
              className={inputClass}
              value={eventDate}
              onChange={(e) => setEventDate(e.target.value)}
            />
          </Field>
        </div>

        {eventType === 'service' && (
          <div className="flex flex-col gap-3">
            <Field label="Modo de servicio">
              <select
                className={inputClass}
                value={serviceMode}
                onChange={(e) => setServiceMode(e.target.value as ServiceMode)}
              >
                <option value="natural">Monta natural</option>
                <option value="ia">Inseminacion artificial</option>
                {isEnabled('reproduction.embryo_transfer') && (
                  <option value="te">Transferencia de embriones</option>
                )}
                {isEnabled('reproduction.fiv') && <option value="fiv">FIV (Fertilizacion in vitro)</option>}
              </select>
            </Field>
            <Field label="Toro, pajilla o referencia">
              <input
                className={inputClass}
                list="reproduction-sires"
                placeholder={malesLoading ? 'Cargando machos...' : 'Escribe codigo, nombre o texto libre'}
                value={sireLabel}
                onChange={(e) => setSireLabel(e.target.value)}
              />
              <datalist id="reproduction-sires">
                {[...sireOptions.keys()].map((label) => (
                  <option key={label} value={label} />
                ))}
              </datalist>
            </Field>
            {sireLabel.trim() !== '' && (
              <p className="text-xs text-content-muted">
                {sireAnimalId
                  ? '✓ Toro vinculado del registro'
                  : 'Texto libre (no vinculado a registro). Se guarda solo como referencia.'}
              </p>
            )}
            {serviceMode === 'ia' &&
              advanced &&
              semenFields(
                ['Codigo pajuela', 'Raza del toro', 'Procedencia'],
                ['Ej: PAJ-2024-001', 'Ej: Gyr, Holstein', 'Ej: ABS, CRI'],
              )}
            {(serviceMode === 'te' || serviceMode === 'fiv') && (
              <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
                <Field label={serviceMode === 'te' ? 'Madre donante (genetica)' : 'Donante de ovulos'}>
                  <input
                    className={inputClass}
                    placeholder="Codigo o nombre de la donante"
                    value={donorMotherLabel}
                    onChange={(e) => setDonorMotherLabel(e.target.value)}
                  />
                </Field>
                <Field label={serviceMode === 'te' ? 'Codigo de embrion' : 'Codigo de embrion FIV'}>
                  <input
                    className={inputClass}
                    placeholder={serviceMode === 'te' ? 'Ej: EMB-2024-015' : 'Ej: FIV-2024-003'}
                    value={embryoCode}
                    onChange={(e) => setEmbryoCode(e.target.value)}
                  />
                </Field>
              </div>
            )}
            {(serviceMode === 'te' || serviceMode === 'fiv') &&
              advanced &&
              semenFields(
                ['Codigo semen', 'Raza semen', 'Procedencia semen'],
                ['Pajuela', 'Raza del toro', 'Laboratorio/casa'],
              )}
          </div>
        )}

        {eventType === 'pregnancy_check' && (
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
            <Field label="Metodo">
              <select
                className={inputClass}
                value={method}
                onChange={(e) => setMethod(e.target.value as PregnancyCheckMethod)}
              >
                {METHODS.map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Resultado">
              <select
                className={inputClass}
                value={result}
                onChange={(e) => setResult(e.target.value as PregnancyCheckResult)}
              >
                {RESULTS.map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </select>
            </Field>
          </div>
        )}

        {eventType === 'pregnancy_loss' && (
          <div className="flex flex-col gap-3">
            <div className="grid grid-cols-3 gap-2">
              <Field label="Edad gestacional (dias)">
                <input
                  type="number"
                  min={0}
                  max={320}
                  className={inputClass}
                  placeholder="Ej: 120"
                  value={lossAge}
                  onChange={(e) => setLossAge(e.target.value)}
                />
              </Field>
              <Field label="Causa probable">
                <input
                  className={inputClass}
                  list="reproduction-loss-causes"
                  placeholder="Selecciona o tipea"
                  value={lossCause}
                  onChange={(e) => setLossCause(e.target.value)}
                />
                <datalist id="reproduction-loss-causes">
                  {LOSS_CAUSE_SUGGESTIONS.map((cause) => (
                    <option key={cause} value={cause} />
                  ))}
                </datalist>
              </Field>
              <Field label="Tratamiento aplicado">
                <input
                  className={inputClass}
                  placeholder="Uterolimpiante, antibiotico, hormonal, ninguno..."
                  value={lossTreatment}
                  onChange={(e) => setLossTreatment(e.target.value)}
                />
              </Field>
            </div>
            {category && <p className="text-xs text-content-muted">{category}</p>}
          </div>
        )}

        <Field label="Notas">
          <textarea
            rows={3}
            className={inputClass}
            placeholder="Detalles clinicos, observaciones o novedades"
            value={notes}
            onChange={(e) => setNotes(e.target.value)}
          />
        </Field>

        {objections.length > 0 && (
          <ul
            role="alert"
            className="list-disc rounded-lg border border-amber-500/40 bg-amber-500/10 p-3 pl-6 text-sm text-amber-600"
          >
            {objections.map((objection) => (
              <li key={objection}>{objection}</li>
            ))}
          </ul>
        )}

        <footer className="flex justify-end gap-2">
          <Button onClick={onClose}>Cancelar</Button>
          <Button primary onClick={() => void save()} disabled={objections.length > 0 || saving}>
            {saving ? 'Guardando...' : 'Guardar evento'}
          </Button>
        </footer>
      </div>
    </Modal>
  );
}
