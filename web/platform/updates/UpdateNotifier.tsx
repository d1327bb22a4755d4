import { Download, ExternalLink, Loader2, X } from 'lucide-react';
import { downloadPercent } from './updateService';
import { useUpdateFlow, type UpdateFlow } from './useUpdateFlow';
import { useEscapeLayer } from '@/ui/dialogs';

const NOTICE_LAYER = 210;
const DIALOG_LAYER = 220;

function ImportantBadge() {
  return (
    <span className="rounded-full bg-semantic-danger/15 px-2 py-0.5 text-[10px] font-bold uppercase text-semantic-danger">
      Importante
    </span>
  );
}

function UpdateNotice({ flow }: { flow: UpdateFlow }) {
  const update = flow.update!;
  const desktop = update.strategy === 'desktop_exit_install';
  const ready = flow.status === 'ready_to_install';
  const iconBox = ready
    ? 'bg-semantic-success/15 text-semantic-success'
    : desktop
      ? 'bg-accent/15 text-accent'
      : 'bg-semantic-warning/15 text-semantic-warning';
  return (
    <div
      role="status"
      data-testid="update-notice"
      className="fixed right-4 top-4 w-[360px] max-w-[calc(100vw-2rem)] rounded-2xl border border-accent/25 bg-surface-sidebar p-4 shadow-2xl"
      style={{ zIndex: NOTICE_LAYER }}
    >
      <div className="flex items-start gap-3">
        <div className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-xl ${iconBox}`}>
          {desktop ? (
            <Download size={20} aria-hidden="true" />
          ) : (
            <ExternalLink size={20} aria-hidden="true" />
          )}
        </div>
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2">
            <p className="text-sm font-semibold text-content">
              {ready ? 'Actualizacion lista' : 'Nueva actualizacion'}
            </p>
            {update.critical && <ImportantBadge />}
          </div>
          <p className="mt-0.5 text-xs text-content-dim">
            {ready
              ? `Corralix ${update.version} se aplicara al cerrar la app.`
              : `Corralix ${update.version} esta disponible para instalar.`}
          </p>
          {flow.message && (
            <p
              className={`mt-1 text-xs ${flow.status === 'failed' ? 'text-semantic-danger' : 'text-accent'}`}
              data-testid="update-message"
            >
              {flow.message}
            </p>
          )}
          <div className="mt-3 flex flex-wrap gap-2">
            <button type="button" className="btn btn-ghost text-xs" onClick={flow.showDialog}>
              Ver detalles
            </button>
            {ready ? (
              <button type="button" className="btn btn-primary text-xs" onClick={flow.installNow}>
                Cerrar y actualizar
              </button>
            ) : (
              <button
                type="button"
                className="btn btn-primary text-xs"
                disabled={flow.status === 'downloading'}
                onClick={flow.accept}
              >
                {desktop ? 'Actualizar' : 'Abrir actualizacion'}
              </button>
            )}
          </div>
        </div>
        <button
          type="button"
          className="rounded-lg p-1 text-content-muted hover:text-content"
          aria-label="Cerrar notificacion de actualizacion"
          onClick={flow.closeNotice}
        >
          <X size={16} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}

function DownloadProgress({ flow }: { flow: UpdateFlow }) {
  const percent = downloadPercent(flow.progress.downloaded, flow.progress.contentLength);
  return (
    <section className="rounded-xl border border-accent/20 bg-accent/5 p-3">
      <p className="flex items-center gap-2 text-sm font-semibold text-content">
        <Loader2 size={16} className="animate-spin text-accent" aria-hidden="true" />
        Descargando actualizacion
      </p>
      <div
        className="mt-2 h-2 overflow-hidden rounded-full bg-edge"
        role="progressbar"
        aria-valuenow={percent ?? undefined}
      >
        <div
          className="h-full rounded-full bg-accent transition-all"
          style={{ width: `${percent ?? 15}%` }}
        />
      </div>
      <p className="mt-1 text-xs text-content-dim" data-testid="update-progress">
        {percent === null ? 'Descargando en segundo plano...' : `${percent}% descargado`}
      </p>
    </section>
  );
}

function UpdateDialog({ flow }: { flow: UpdateFlow }) {
  const update = flow.update!;
  const { status } = flow;
  const desktop = update.strategy === 'desktop_exit_install';
  const downloading = status === 'downloading';
  const notes = update.notes.trim();
  // Escape stays with this dialog: it may not close it, nor reach a layer beneath.
  useEscapeLayer(true, null);
  return (
    <div
      className="fixed inset-0 flex items-center justify-center bg-black/60 p-4 backdrop-blur-sm"
      style={{ zIndex: DIALOG_LAYER }}
      onClick={(e) => {
        if (e.target === e.currentTarget && !downloading) flow.hideDialog();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="update-dialog-title"
        className="w-full max-w-[32rem] space-y-4 rounded-2xl border border-edge-glass bg-surface-sidebar p-5 shadow-2xl"
      >
        <header className="flex items-start justify-between gap-3">
          <div>
            <div className="flex items-center gap-2">
              <h2 id="update-dialog-title" className="text-lg font-bold text-content">
                Actualizacion disponible
              </h2>
              {update.critical && <ImportantBadge />}
            </div>
            <p className="text-xs text-content-dim">
              {`Version actual ${update.currentVersion} -> nueva version ${update.version}`}
            </p>
            {update.channel && <p className="text-xs text-content-muted">{`Canal ${update.channel}`}</p>}
          </div>
          <button
            type="button"
            className="rounded-lg p-1 text-content-muted hover:text-content"
            aria-label="Cerrar modal de actualizacion"
            onClick={() => {
              if (!downloading) flow.hideDialog();
            }}
          >
            <X size={18} aria-hidden="true" />
          </button>
        </header>
        <section>
          <h3 className="text-xs font-semibold uppercase text-content-muted">Notas</h3>
          <p className="mt-1 whitespace-pre-line text-sm text-content-dim">
            {notes || 'No hay notas de version disponibles.'}
          </p>
        </section>
        {downloading && <DownloadProgress flow={flow} />}
        {status === 'ready_to_install' && (
          <section className="rounded-xl border border-semantic-success/30 bg-semantic-success/10 p-3">
            <p className="text-sm font-semibold text-semantic-success">Lista para aplicar al salir</p>
            <p className="mt-1 text-xs text-content-dim">
              La actualizacion ya esta descargada. Puedes seguir trabajando y se aplicara cuando cierres la
              app, o hacerlo ahora.
            </p>
          </section>
        )}
        {status === 'failed' && flow.message && (
          <p className="rounded-xl border border-semantic-danger/30 bg-semantic-danger/10 p-3 text-sm text-semantic-danger">
            {flow.message}
          </p>
        )}
        <footer className="flex justify-end gap-2">
          {!downloading && status !== 'ready_to_install' && (
            <button type="button" className="btn btn-ghost" onClick={flow.putOff}>
              Mas tarde
            </button>
          )}
          {status === 'available' && (
            <button type="button" className="btn btn-primary" onClick={flow.accept}>
              {desktop ? 'Actualizar ahora' : 'Abrir actualizacion'}
            </button>
          )}
          {status === 'failed' && (
            <button type="button" className="btn btn-primary" onClick={flow.accept}>
              Reintentar
            </button>
          )}
          {status === 'ready_to_install' && (
            <button type="button" className="btn btn-primary" onClick={flow.installNow}>
              Cerrar y actualizar
            </button>
          )}
        </footer>
      </div>
    </div>
  );
}

/** Offers a newer release found at mount, downloads it and installs it on close or on request. */
export function UpdateNotifier() {
  const flow = useUpdateFlow();
  if (!flow.update) return null;
  return (
    <>
      {flow.noticeShown && <UpdateNotice flow={flow} />}
      {flow.dialogShown && <UpdateDialog flow={flow} />}
    </>
  );
}
