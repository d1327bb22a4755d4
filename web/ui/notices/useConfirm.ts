import { useCallback, useEffect, useRef, useState } from 'react';
import {
  CLOSED_CONFIRM,
  DEFAULT_CANCEL_TEXT,
  DEFAULT_CONFIRM_TEXT,
  type ConfirmRequest,
  type ConfirmState,
} from './confirmTypes';

/** A screen's own confirmation; the screen passes `state` whole to its `ConfirmModal`. */
export function useConfirm() {
  const [state, setState] = useState<ConfirmState>(CLOSED_CONFIRM);
  const pending = useRef<((answer: boolean) => void) | null>(null);

  const settle = useCallback((answer: boolean) => {
    const resolve = pending.current;
    pending.current = null;
    resolve?.(answer);
  }, []);

  const confirm = useCallback(
    (request: ConfirmRequest) =>
      new Promise<boolean>((resolve) => {
        // A confirmation replaced by a newer one counts as cancelled, so its caller never hangs.
        settle(false);
        pending.current = resolve;
        const close = (answer: boolean) => {
          if (pending.current !== resolve) return;
          setState((s) => ({ ...s, isOpen: false }));
          settle(answer);
        };
        setState({
          isOpen: true,
          title: request.title,
          message: request.message,
          confirmText: request.confirmText || DEFAULT_CONFIRM_TEXT,
          cancelText: request.cancelText || DEFAULT_CANCEL_TEXT,
          type: request.type ?? 'danger',
          onConfirm: () => close(true),
          onCancel: () => close(false),
        });
      }),
    [settle],
  );

  // A screen that goes away while asking answers "no" for the user.
  useEffect(() => () => settle(false), [settle]);

  return { confirm, state };
}
