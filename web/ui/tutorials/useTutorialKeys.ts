import { useEffect } from 'react';
import { useEscapeLayer } from '../dialogs/escapeLayers';

/** Escape closes; the arrow keys page through the steps without passing either end. */
export function useTutorialKeys(
  isOpen: boolean,
  count: number,
  setStep: (update: (step: number) => number) => void,
  onClose: () => void,
) {
  useEscapeLayer(isOpen, onClose);
  useEffect(() => {
    if (!isOpen) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'ArrowRight') setStep((s) => Math.min(count - 1, s + 1));
      else if (e.key === 'ArrowLeft') setStep((s) => Math.max(0, s - 1));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [isOpen, count, setStep]);
}
