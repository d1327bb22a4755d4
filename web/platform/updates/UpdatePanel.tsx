import { useState } from 'react';
import { Loader2, RefreshCw, ShieldCheck } from 'lucide-react';
import { isDesktopShell } from '../bridge';
import { clearDismissedVersion } from './dismissedVersion';
import { checkForUpdate } from './updateService';
import type { AvailableUpdate } from './updateTypes';

export const PAGE_VERSION = '2.7.7';

type PanelStatus = 'idle' | 'checking' | 'up_to_date' | 'available' | 'error';

function StatusLine({ status, found }: { status: PanelStatus; found: AvailableUpdate | null }) {
  switch (status) {
    case 'checking':
      return <p className="text-xs text-content-dim">Buscando actualizaciones...</p>;
    case 'up_to_date':
      return <p className="text-xs text-semantic-success">Estás al día — última versión instalada.</p>;
    case 'available':
      return <p className="text-xs text-accent">{`Disponible: v${found?.version ?? ''}`}</p>;
    case 'error':
      return <p className="text-xs text-semantic-danger">No se pudo verificar. Intenta más tarde.</p>;
    default:
      return (
        <p className="text-xs text-content-dim">
          {isDesktopShell()
            ? 'Pulsa para comprobar nuevas versiones.'
            : 'Auto-updater solo disponible en la app de escritorio.'}
        </p>
      );
  }
}

/** The installed version and a check by hand, at the end of the appearance settings. */
export function UpdatePanel({ onClose }: { onClose: () => void }) {
  const [status, setStatus] = useState<PanelStatus>('idle');
  const [found, setFound] = useState<AvailableUpdate | null>(null);
  const desktop = isDesktopShell();

  const check = async () => {
    setStatus('checking');
    setFound(null);
    try {
      // A check that could not be made says so; it never reads as "al día".
      const update = await checkForUpdate({ reportFailure: true });
      setFound(update);
      setStatus(update ? 'available' : 'up_to_date');
    } catch {
      setStatus('error');
    }
  };

  return (
    <section className="space-y-3 border-t border-edge pt-6" data-testid="update-panel">
      <div>
        <h3 className="text-base font-semibold text-content">Versión y Actualizaciones</h3>
        <p className="text-sm text-content-dim">Versión instalada y comprobación de nuevas versiones.</p>
      </div>
      <div className="flex flex-wrap items-center gap-3 rounded-xl border border-edge bg-surface-card p-4">
        <ShieldCheck size={22} className="text-accent" aria-hidden="true" />
        <div className="min-w-0 flex-1">
          <p className="font-bold text-content">{`Corralix v${PAGE_VERSION}`}</p>
          <StatusLine status={status} found={found} />
        </div>
        {status === 'available' && found && (
          <button
            type="button"
            className="btn btn-primary"
            onClick={() => {
              clearDismissedVersion();
              setFound(null);
              setStatus('idle');
              onClose();
            }}
          >
            Actualizar
          </button>
        )}
        <button
          type="button"
          className="btn btn-ghost"
          disabled={status === 'checking' || !desktop}
          onClick={() => void check()}
        >
          {status === 'checking' ? (
            <>
              <Loader2 size={16} className="animate-spin" aria-hidden="true" />
              Buscando...
            </>
          ) : (
            <>
              <RefreshCw size={16} aria-hidden="true" />
              Buscar actualizaciones
            </>
          )}
        </button>
      </div>
    </section>
  );
}
