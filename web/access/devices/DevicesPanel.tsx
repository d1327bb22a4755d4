import { useCallback, useEffect, useRef, useState } from 'react';
import { Clock, Globe, Loader2, Smartphone, X } from 'lucide-react';
import { formatLastSeen } from './deviceRules';
import { listAccountDevices, type AccountDevice } from './deviceService';
import { RevokeDeviceDialog } from './RevokeDeviceDialog';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  onSuccess: (message: string) => void;
  onError: (message: string) => void;
}

function DeviceRow({ device, onRevoke }: { device: AccountDevice; onRevoke?: () => void }) {
  const revoked = device.revoked_at !== null;
  return (
    <li
      className="flex items-center gap-3 rounded-xl border border-edge p-3"
      style={revoked ? { opacity: 0.55 } : undefined}
    >
      <Smartphone size={20} className="text-content-dim" aria-hidden="true" />
      <div className="min-w-0 flex-1">
        <p className="flex items-center gap-2 font-semibold text-content">
          {device.device_label}
          <span className="rounded-full bg-surface-hover px-2 text-xs text-content-dim">
            {device.device_kind === 'personal' ? 'Personal' : 'Compartido'}
          </span>
        </p>
        <p className="flex flex-wrap items-center gap-2 text-xs text-content-dim">
          {device.profile_name && <span>{device.profile_name}</span>}
          <span className="inline-flex items-center gap-1">
            <Clock size={12} aria-hidden="true" /> Visto {formatLastSeen(device.last_seen_at)}
          </span>
          {device.last_seen_ip && (
            <span className="inline-flex items-center gap-1">
              <Globe size={12} aria-hidden="true" /> {device.last_seen_ip}
            </span>
          )}
          {revoked && (
            <span className="text-semantic-danger">Revocado · {device.revoked_reason || 'sin motivo'}</span>
          )}
        </p>
      </div>
      {!revoked && (
        <button
          type="button"
          className="btn btn-ghost flex items-center gap-1 text-semantic-danger"
          onClick={onRevoke}
        >
          <X size={14} aria-hidden="true" /> Revocar
        </button>
      )}
    </li>
  );
}

/** The account's paired devices, active and revoked, with the revocation of active ones. */
export function DevicesPanel({ onSuccess, onError }: Props) {
  const [devices, setDevices] = useState<AccountDevice[]>([]);
  const [loading, setLoading] = useState(true);
  const [revoking, setRevoking] = useState<AccountDevice | null>(null);
  const report = useRef(onError);
  report.current = onError;

  const load = useCallback(async () => {
    setLoading(true);
    try {
      setDevices(await listAccountDevices());
    } catch (cause) {
      report.current(failureText(cause, 'Error cargando dispositivos'));
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const active = devices.filter((d) => d.revoked_at === null);
  const revoked = devices.filter((d) => d.revoked_at !== null);

  return (
    <div className="space-y-4">
      <div>
        <h3 className="text-base font-bold text-content">Dispositivos vinculados</h3>
        <p className="text-sm text-content-dim">
          Lista de dispositivos pareados a tu cuenta. Revocar un dispositivo lo desconecta de inmediato;
          tendrá que volver a pedir un link nuevo.
        </p>
      </div>
      {loading ? (
        <div className="flex items-center gap-2 text-content-dim" role="status">
          <Loader2 size={16} className="animate-spin" aria-hidden="true" /> Cargando…
        </div>
      ) : devices.length === 0 ? (
        <div className="flex flex-col items-center gap-2 p-6 text-center">
          <Smartphone size={32} className="text-content-dim" aria-hidden="true" />
          <p className="font-semibold text-content">Sin dispositivos pareados</p>
          <p className="text-sm text-content-dim">
            Genera un link de vinculación desde Perfiles para empezar.
          </p>
        </div>
      ) : (
        <>
          {active.length > 0 && (
            <section className="space-y-2">
              <h4 className="text-sm font-semibold text-content">Activos ({active.length})</h4>
              <ul className="space-y-2">
                {active.map((d) => (
                  <DeviceRow key={d.id} device={d} onRevoke={() => setRevoking(d)} />
                ))}
              </ul>
            </section>
          )}
          {revoked.length > 0 && (
            <section className="space-y-2">
              <h4 className="text-sm font-semibold text-content">Revocados ({revoked.length})</h4>
              <ul className="space-y-2">
                {revoked.slice(0, 10).map((d) => (
                  <DeviceRow key={d.id} device={d} />
                ))}
              </ul>
            </section>
          )}
        </>
      )}
      {revoking && (
        <RevokeDeviceDialog
          device={revoking}
          onClose={() => setRevoking(null)}
          onError={onError}
          onDone={(message) => {
            onSuccess(message);
            setRevoking(null);
            void load();
          }}
        />
      )}
    </div>
  );
}
