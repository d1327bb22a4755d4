import { useEffect, useMemo, useRef, useState } from 'react';
import { AlertTriangle } from 'lucide-react';
import { failureText } from './failureText';

/** What to do when the cause of a failed read is not known more precisely. */
export const LOAD_FAILURE_ADVICE = 'Pulsa «Reintentar»; si sigue fallando, avisa a soporte.';

interface LoadFailureProps {
  /** What could not be read, as a sentence: "No se pudieron cargar las ventas". */
  title: string;
  /** The failure as it was caught; it decides the sentence under the title. */
  failure: unknown;
  /** Reads again; while the promise it returns runs, the button waits. */
  onRetry: () => unknown;
  /** A smaller box, for a card, a table or a dialog. */
  compact?: boolean;
  className?: string;
}

/**
 * A read that failed, where its data would be: what happened, what to do, and "Reintentar". It
 * stands in for the data so that no empty list or zero is ever shown for rows that were not read.
 */
export function LoadFailure({ title, failure, onRetry, compact = false, className = '' }: LoadFailureProps) {
  const [retrying, setRetrying] = useState(false);
  const advice = useMemo(() => failureText(failure, LOAD_FAILURE_ADVICE), [failure]);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const retry = async () => {
    if (retrying) return;
    setRetrying(true);
    try {
      await onRetry();
    } catch {
      // The read reports its own failure through the screen's state.
    } finally {
      if (mounted.current) setRetrying(false);
    }
  };

  return (
    <div
      role="alert"
      data-testid="load-failure"
      className={`rounded-xl border border-semantic-danger/40 bg-semantic-danger/10 text-content ${
        compact ? 'p-3 text-sm' : 'mx-auto max-w-lg p-5 text-center'
      } ${className}`}
    >
      <p className={`flex items-center gap-2 font-semibold ${compact ? '' : 'justify-center'}`}>
        <AlertTriangle size={compact ? 16 : 18} className="shrink-0 text-semantic-danger" aria-hidden />
        {title}
      </p>
      <p className="mt-1 text-sm text-content-dim">{advice}</p>
      <button
        type="button"
        disabled={retrying}
        aria-busy={retrying}
        className={`rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-60 ${
          compact ? 'mt-2' : 'mt-4'
        }`}
        onClick={() => void retry()}
      >
        Reintentar
      </button>
    </div>
  );
}
