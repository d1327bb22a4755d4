import { useId, useState } from 'react';
import { AlertTriangle, Loader2 } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { revokeDevice, type AccountDevice } from './deviceService';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  device: AccountDevice;
  onClose: () => void;
  onDone: (message: string) => void;
  onError: (message: string) => void;
}

/** Revokes a device with an optional reason; it loses access at once. */
export function RevokeDeviceDialog({ device, onClose, onDone, onError }: Props) {
  const titleId = useId();
  const [reason, setReason] = useState('');
  const [working, setWorking] = useState(false);
  const close = () => {
    setReason('');
    onClose();
  };
  const revoke = async () => {
    setWorking(true);
    try {
      await revokeDevice(device.id, reason === '' ? null : reason);
      setReason('');
      onDone(`"${device.device_label}" revocado`);
    } catch (cause) {
      onError(failureText(cause, 'Error'));
    } finally {
      setWorking(false);
    }
  };
  return (
    <Modal isOpen size="sm" labelledBy={titleId} onClose={close}>
      <div className="glass-card-static space-y-4 p-6">
        <AlertTriangle size={28} className="text-semantic-danger" aria-hidden="true" />
        <h2 id={titleId} className="text-lg font-bold text-content">
          Revocar dispositivo
        </h2>
        <p className="text-sm text-content-dim">
          <strong>{device.device_label}</strong> perderá acceso de inmediato. Tendrá que volver a pedir un
          link de vinculación nuevo.
        </p>
        <input
          className="input w-full"
          aria-label="Motivo"
          placeholder="Motivo (opcional)"
          value={reason}
          onChange={(e) => setReason(e.target.value)}
        />
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={close}>
            Cancelar
          </button>
          <button
            type="button"
            className="btn btn-danger flex items-center gap-1"
            disabled={working}
            onClick={() => void revoke()}
          >
            {working && <Loader2 size={16} className="animate-spin" aria-hidden="true" />}
            Revocar
          </button>
        </div>
      </div>
    </Modal>
  );
}
