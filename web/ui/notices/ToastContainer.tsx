import { useEffect, useRef, useState } from 'react';
import { AlertTriangle, CheckCircle2, Info, X, XCircle, type LucideIcon } from 'lucide-react';
import { Z_LAYERS } from './zLayers';
import type { Toast, ToastType } from './toastTypes';

const ENTER_DELAY_MS = 50;
const SLIDE_MS = 300;

// Icons drawn by the page: an emoji needs a colour font that a farm computer may lack.
const STYLES: Record<ToastType, { box: string; Icon: LucideIcon }> = {
  success: {
    box: 'bg-semantic-success/20 border-semantic-success/30 text-semantic-success',
    Icon: CheckCircle2,
  },
  error: { box: 'bg-semantic-danger/20 border-semantic-danger/30 text-semantic-danger', Icon: XCircle },
  warning: {
    box: 'bg-semantic-warning/20 border-semantic-warning/30 text-semantic-warning',
    Icon: AlertTriangle,
  },
  info: { box: 'bg-accent/20 border-accent/30 text-accent', Icon: Info },
};

function ToastItem({ toast, onRemove }: { toast: Toast; onRemove: (id: string) => void }) {
  const [shown, setShown] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const removeRef = useRef(onRemove);
  useEffect(() => {
    removeRef.current = onRemove;
  }, [onRemove]);

  // The countdown starts at the first draw; later redraws never restart it.
  useEffect(() => {
    const enter = window.setTimeout(() => setShown(true), ENTER_DELAY_MS);
    const leave = window.setTimeout(() => setLeaving(true), toast.duration);
    return () => {
      window.clearTimeout(enter);
      window.clearTimeout(leave);
    };
  }, [toast.duration]);

  useEffect(() => {
    if (!leaving) return;
    const done = window.setTimeout(() => removeRef.current(toast.id), SLIDE_MS);
    return () => window.clearTimeout(done);
  }, [leaving, toast.id]);

  const visible = shown && !leaving;
  const style = STYLES[toast.type];
  return (
    <div
      role="alert"
      aria-live="assertive"
      aria-atomic="true"
      className={`pointer-events-auto flex w-80 max-w-[calc(100vw-2rem)] items-start gap-3 rounded-lg border px-4 py-3 shadow-lg backdrop-blur-sm ${style.box}`}
      style={{
        transform: visible ? 'translateX(0)' : 'translateX(32px)',
        opacity: visible ? 1 : 0,
        transition: `transform ${SLIDE_MS}ms ease, opacity ${SLIDE_MS}ms ease`,
      }}
    >
      <style.Icon size={18} className="mt-0.5 shrink-0" aria-hidden="true" data-toast-icon={toast.type} />
      <p className="flex-1 break-words text-sm font-medium">{toast.message}</p>
      <button
        type="button"
        aria-label="Cerrar notificación"
        className="text-content-muted hover:text-content"
        onClick={() => setLeaving(true)}
      >
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}

export function ToastContainer({ toasts, onRemove }: { toasts: Toast[]; onRemove: (id: string) => void }) {
  if (toasts.length === 0) return null;
  return (
    // One under another, oldest first: each stays readable however many arrive together.
    <div
      className="pointer-events-none fixed right-4 top-4 flex flex-col items-end gap-2"
      style={{ zIndex: Z_LAYERS.CRITICAL }}
      data-testid="toast-list"
    >
      {toasts.map((t) => (
        <ToastItem key={t.id} toast={t} onRemove={onRemove} />
      ))}
    </div>
  );
}
