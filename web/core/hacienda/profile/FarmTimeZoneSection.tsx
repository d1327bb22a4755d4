import { useState } from 'react';
import { deviceTimeZone, farmToday, toDisplayDate } from '@/platform/bridge/dates';
import { useHacienda } from '../useHacienda';
import type { ProfileStatus } from './profileStatus';
import { timeZoneChoices } from './timeZoneChoices';

interface Props {
  onStatus: (status: ProfileStatus) => void;
}

/** The active farm's time zone: every "today", deadline and shown hour of the farm follows it. */
export function FarmTimeZoneSection({ onStatus }: Props) {
  const { activeHacienda, updateTimeZone } = useHacienda();
  const stored = activeHacienda?.time_zone ?? '';
  const device = deviceTimeZone();
  const [zone, setZone] = useState(() => stored || device || '');
  const [busy, setBusy] = useState(false);

  const save = async () => {
    onStatus(null);
    setBusy(true);
    try {
      await updateTimeZone(zone);
      onStatus('✅ Zona horaria guardada correctamente');
    } catch (error) {
      // The server's refusal (an unknown zone) is a sentence the farmer can act on.
      const message = (error as { message?: unknown } | null)?.message;
      const reason = typeof message === 'string' ? message : '';
      onStatus(`❌ ${reason || 'Error al guardar la zona horaria'}`);
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="space-y-3 rounded-lg border border-edge p-4">
      <div>
        <h3 className="font-semibold text-content">Zona horaria</h3>
        <p className="text-xs text-content-dim">
          El día de hoy de la hacienda, sus plazos y las horas que se muestran se cuentan en esta zona.
        </p>
      </div>
      <div className="flex gap-2">
        <select
          id="hacienda-time-zone"
          className="input flex-1"
          aria-label="Zona horaria de la hacienda"
          value={zone}
          disabled={!activeHacienda}
          onChange={(e) => setZone(e.target.value)}
        >
          {timeZoneChoices(stored, device).map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="btn btn-primary"
          disabled={busy || !activeHacienda || !zone || zone === stored}
          onClick={() => void save()}
        >
          Guardar
        </button>
      </div>
      <p className="text-xs text-content-muted" data-testid="farm-today">
        Hoy en la hacienda: {toDisplayDate(farmToday())}
        {stored && device && device !== stored ? ` · Este equipo está en ${device}` : ''}
      </p>
    </section>
  );
}
