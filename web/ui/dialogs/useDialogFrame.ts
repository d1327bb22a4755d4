import { useEffect, type RefObject } from 'react';
import { useEscapeLayer } from './escapeLayers';
import { focusableIn } from './focusable';

const INITIAL_FOCUS_DELAY_MS = 50;

interface DialogFrameOptions {
  isOpen: boolean;
  onClose: () => void;
  closeOnEsc: boolean;
  panel: RefObject<HTMLElement | null>;
}

/**
 * What every open dialog frame does: Escape, scroll lock, initial focus and the focus trap.
 * Escape and Tab belong to the newest open layer only: a dialog opened from another one, or a
 * confirmation over it, closes and keeps the focus first.
 */
export function useDialogFrame({ isOpen, onClose, closeOnEsc, panel }: DialogFrameOptions) {
  const { isTop, layer } = useEscapeLayer(isOpen, closeOnEsc ? onClose : null);

  useEffect(() => {
    if (!isOpen) return;
    const body = document.body;
    const previousOverflow = body.style.overflow;
    body.style.overflow = 'hidden';

    // The panel takes the focus unless something inside it already has it (a field focused on
    // opening, or one the user reached first): moving it away would close that field's choices.
    const focusTimer = window.setTimeout(() => {
      const root = panel.current;
      if (root && !root.contains(document.activeElement)) root.focus();
    }, INITIAL_FOCUS_DELAY_MS);

    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Tab' || !panel.current || !isTop()) return;
      const root = panel.current;
      const items = focusableIn(root);
      if (items.length === 0) {
        e.preventDefault();
        return;
      }
      const active = document.activeElement;
      const first = items[0];
      const last = items[items.length - 1];
      if (e.shiftKey && (active === first || active === root)) {
        e.preventDefault();
        last.focus();
      } else if (!e.shiftKey && (active === last || active === root)) {
        e.preventDefault();
        first.focus();
      }
    };
    document.addEventListener('keydown', onKey);

    return () => {
      window.clearTimeout(focusTimer);
      document.removeEventListener('keydown', onKey);
      body.style.overflow = previousOverflow;
    };
  }, [isOpen, panel, isTop]);

  return layer;
}
