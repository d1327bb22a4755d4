import { useEffect, useRef, useState, type FormEvent } from 'react';
import { CheckCircle2, Loader2, Smartphone } from 'lucide-react';
import { supabase } from '@/core/supabase';
import { deviceFingerprint } from './deviceFingerprint';
import { pairingErrorText } from './deviceRules';
import { peekPairingInvitation, redeemPairing, type SessionTokens } from './deviceService';
import { writeDeviceSecret } from './deviceStorage';
import { failureText } from '@/ui/notices/failureText';

async function endSession(session: SessionTokens): Promise<void> {
  try {
    await supabase.auth.setSession(session);
  } finally {
    await supabase.auth.signOut().catch(() => {});
  }
}

interface Props {
  code: string;
  onSuccess: () => void;
  onCancel: () => void;
}

/** Pairs this browser with the code of an owner's invitation. */
export function DevicePairingScreen({ code, onSuccess, onCancel }: Props) {
  const [name, setName] = useState('');
  const [pairing, setPairing] = useState(false);
  const [paired, setPaired] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const done = useRef(onSuccess);
  done.current = onSuccess;

  useEffect(() => {
    let live = true;
    void peekPairingInvitation(code).then((peek) => {
      if (!live) return;
      if (peek?.suggested_label) setName(peek.suggested_label);
      requestAnimationFrame(() => {
        field.current?.focus();
        field.current?.select();
      });
    });
    return () => {
      live = false;
    };
  }, [code]);

  // The session is handed over only as the page is about to start anew: handing it over changes
  // the signed-in user, which remounts everything under the accounts context, this screen too. A
  // tab beside this one may take up the new device first and remount this screen sooner, so the
  // handover does not depend on the screen staying.
  const handOver = async (session: SessionTokens) => {
    await new Promise((resolve) => setTimeout(resolve, 700));
    const { error: refused } = await supabase.auth.setSession(session);
    if (!refused) {
      done.current();
      return;
    }
    setPaired(false);
    setError(failureText(refused, 'No se pudo iniciar la sesión del dispositivo. Vuelve a intentarlo.'));
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const label = name.trim();
    if (label.length < 2) {
      setError('El nombre del dispositivo debe tener al menos 2 caracteres');
      return;
    }
    setError(null);
    setPairing(true);
    try {
      const reply = await redeemPairing(code, label, await deviceFingerprint());
      try {
        await writeDeviceSecret(reply.device_secret, reply.device_id);
      } catch (cause) {
        // Without its secret the device would start next time as the owner with no lock: end the
        // new session on the service and stop here.
        await endSession(reply.session);
        setError(failureText(cause, 'No se pudo guardar la clave del dispositivo. Vuelve a intentarlo.'));
        return;
      }
      try {
        window.history.replaceState(null, '', window.location.pathname);
      } catch {
        // the code stays in the address; the next start resumes anyway
      }
      setPaired(true);
      void handOver(reply.session);
    } catch (cause) {
      setError(pairingErrorText((cause as Error)?.message ?? ''));
    } finally {
      setPairing(false);
    }
  };

  if (paired) {
    return (
      <div className="flex min-h-screen items-center justify-center bg-surface-main p-6">
        <div
          className="glass-card-static flex max-w-sm flex-col items-center gap-3 p-8 text-center"
          role="status"
        >
          <CheckCircle2 size={56} className="text-semantic-success" aria-hidden="true" />
          <h1 className="text-xl font-bold text-content">¡Dispositivo vinculado!</h1>
          <p className="text-sm text-content-dim">Cargando perfiles…</p>
        </div>
      </div>
    );
  }

  const tooShort = name.trim().length < 2;
  return (
    <div className="flex min-h-screen items-center justify-center bg-surface-main p-6">
      <form className="glass-card-static w-full max-w-sm space-y-4 p-6" onSubmit={(e) => void submit(e)}>
        <div className="flex flex-col items-center gap-2 text-center">
          <Smartphone size={40} className="text-accent" aria-hidden="true" />
          <h1 className="text-xl font-bold text-content">Vincular este dispositivo</h1>
          <p className="text-sm text-content-dim">
            Ponle un nombre para identificarlo desde la cuenta del dueño.
          </p>
        </div>
        <label className="block space-y-1 text-sm text-content">
          <span>Nombre del dispositivo</span>
          <input
            ref={field}
            className="input w-full"
            maxLength={60}
            placeholder="Tablet del corral"
            value={name}
            disabled={pairing}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        {error && (
          <div
            role="alert"
            className="rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-3 text-sm text-semantic-danger"
          >
            {error}
          </div>
        )}
        <div className="flex flex-col gap-2">
          <button
            type="submit"
            className="btn btn-primary flex min-h-[44px] items-center justify-center gap-2"
            disabled={pairing || tooShort}
          >
            {pairing && <Loader2 size={16} className="animate-spin" aria-hidden="true" />}
            {pairing ? 'Vinculando…' : 'Vincular dispositivo'}
          </button>
          <button type="button" className="btn btn-ghost" disabled={pairing} onClick={onCancel}>
            Cancelar
          </button>
        </div>
      </form>
    </div>
  );
}
