import { useId, useState } from 'react';
import { QRCodeSVG } from 'qrcode.react';
import { AlertCircle, Check, Copy, KeyRound, Loader2, MessageCircle, QrCode, Smartphone } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { PAIRING_METHODS, whatsappShareUrl, type PairingMethod } from './deviceRules';
import { createPairingInvitation, type PairingInvitation } from './deviceService';
import { openOutside } from './openOutside';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  isOpen: boolean;
  onClose: () => void;
  profileId: string | null;
  profileName?: string | null;
  deviceKind: 'personal' | 'shared';
}

const ICONS = { whatsapp_link: MessageCircle, qr_in_person: QrCode, manual_code: KeyRound } as const;

const expiryText = (iso: string) =>
  new Date(iso).toLocaleString('es', { dateStyle: 'short', timeStyle: 'short' });

/** The owner's invitation of a device: a method, then the link as QR, text and WhatsApp message. */
export function PairDeviceDialog({ isOpen, onClose, profileId, profileName, deviceKind }: Props) {
  const titleId = useId();
  const [method, setMethod] = useState<PairingMethod>('whatsapp_link');
  const [invitation, setInvitation] = useState<PairingInvitation | null>(null);
  const [working, setWorking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);

  const close = () => {
    setMethod('whatsapp_link');
    setInvitation(null);
    setError(null);
    setCopied(false);
    onClose();
  };

  const generate = async () => {
    setWorking(true);
    setError(null);
    try {
      setInvitation(
        await createPairingInvitation({
          profile_id: deviceKind === 'personal' ? profileId : null,
          device_kind: deviceKind,
          pairing_method: method,
          ...(profileName ? { suggested_label: `Tablet de ${profileName}` } : {}),
        }),
      );
    } catch (cause) {
      setError(failureText(cause, 'Error generando invitacion'));
    } finally {
      setWorking(false);
    }
  };

  const copy = async () => {
    if (!invitation) return;
    try {
      await navigator.clipboard.writeText(invitation.url);
      setCopied(true);
      setTimeout(() => setCopied(false), 2000);
    } catch {
      // a refused clipboard shows no mark
    }
  };

  return (
    <Modal isOpen={isOpen} size="md" labelledBy={titleId} onClose={close}>
      <div className="glass-card-static space-y-4 p-6">
        <div>
          <h2 id={titleId} className="flex items-center gap-2 text-lg font-bold text-content">
            <Smartphone size={20} aria-hidden="true" /> Vincular dispositivo
          </h2>
          <p className="text-sm text-content-dim">
            {deviceKind === 'personal'
              ? `Para el perfil ${profileName ?? ''}`
              : 'Tablet compartida — selector de perfiles al abrir'}
          </p>
        </div>
        {!invitation ? (
          <>
            <p className="text-sm text-content">¿Cómo le vas a hacer llegar el link al dispositivo?</p>
            <div role="radiogroup" className="space-y-2">
              {PAIRING_METHODS.map((m) => {
                const Icon = ICONS[m.id];
                return (
                  <button
                    key={m.id}
                    type="button"
                    role="radio"
                    aria-checked={method === m.id}
                    className={`flex w-full items-center gap-3 rounded-xl border p-3 text-left ${
                      method === m.id ? 'border-accent ring-2 ring-accent' : 'border-edge'
                    }`}
                    onClick={() => setMethod(m.id)}
                  >
                    <Icon size={20} aria-hidden="true" />
                    <span className="flex-1">
                      <span className="flex items-center gap-2 font-semibold text-content">
                        {m.label}
                        <span className="rounded-full bg-surface-hover px-2 text-xs text-content-dim">
                          {m.validity}
                        </span>
                      </span>
                      <span className="text-sm text-content-dim">{m.description}</span>
                    </span>
                  </button>
                );
              })}
            </div>
            {error && (
              <div
                role="alert"
                className="flex items-center gap-2 rounded-lg bg-semantic-danger/10 p-3 text-sm text-semantic-danger"
              >
                <AlertCircle size={16} aria-hidden="true" /> {error}
              </div>
            )}
            <div className="flex justify-end gap-2">
              <button type="button" className="btn btn-ghost" onClick={close}>
                Cancelar
              </button>
              <button
                type="button"
                className="btn btn-primary flex items-center gap-1"
                disabled={working}
                onClick={() => void generate()}
              >
                {working && <Loader2 size={16} className="animate-spin" aria-hidden="true" />}
                {working ? 'Generando…' : 'Generar link'}
              </button>
            </div>
          </>
        ) : (
          <>
            <div className="flex flex-col items-center gap-2 rounded-xl bg-white p-4">
              <QRCodeSVG
                value={invitation.url}
                size={208}
                level="M"
                marginSize={2}
                fgColor="#000000"
                bgColor="#ffffff"
              />
              <p className="text-center text-xs text-gray-600">
                {method === 'qr_in_person'
                  ? 'Pone la pantalla frente al dispositivo nuevo y escaneá.'
                  : 'Tambien podes escanear este QR con la camara del dispositivo.'}
              </p>
            </div>
            <div className="space-y-1">
              <p className="text-sm font-semibold text-content">URL para compartir</p>
              <p className="select-all break-all rounded-lg bg-surface-hover p-2 font-mono text-xs text-content">
                {invitation.url}
              </p>
              <p className="text-xs text-content-dim">Expira el {expiryText(invitation.expires_at)}</p>
            </div>
            <div className="flex gap-2">
              <button
                type="button"
                className="btn btn-ghost flex flex-1 items-center justify-center gap-1"
                onClick={() => void copy()}
              >
                {copied ? <Check size={16} aria-hidden="true" /> : <Copy size={16} aria-hidden="true" />}
                {copied ? 'Copiado' : 'Copiar URL'}
              </button>
              <button
                type="button"
                className="btn btn-primary flex flex-1 items-center justify-center gap-1"
                onClick={() => void openOutside(whatsappShareUrl(invitation.url, profileName))}
              >
                <MessageCircle size={16} aria-hidden="true" /> WhatsApp
              </button>
            </div>
            <button type="button" className="btn btn-ghost w-full" onClick={close}>
              Cerrar
            </button>
          </>
        )}
      </div>
    </Modal>
  );
}
