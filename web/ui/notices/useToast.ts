import { useCallback, useMemo, useState } from 'react';
import { DEFAULT_TOAST_DURATION, newToastId, type Toast, type ToastType } from './toastTypes';

/** A screen's own toast list; the screen renders it with `ToastContainer`. */
export function useToast() {
  const [toasts, setToasts] = useState<Toast[]>([]);

  const addToast = useCallback(
    (message: string, type: ToastType = 'info', duration: number = DEFAULT_TOAST_DURATION) => {
      const id = newToastId();
      setToasts((list) => [...list, { id, message, type, duration }]);
      return id;
    },
    [],
  );

  const removeToast = useCallback((id: string) => {
    setToasts((list) => list.filter((t) => t.id !== id));
  }, []);

  return useMemo(
    () => ({
      toasts,
      addToast,
      removeToast,
      success: (message: string, duration?: number) => addToast(message, 'success', duration),
      error: (message: string, duration?: number) => addToast(message, 'error', duration),
      warning: (message: string, duration?: number) => addToast(message, 'warning', duration),
      info: (message: string, duration?: number) => addToast(message, 'info', duration),
    }),
    [toasts, addToast, removeToast],
  );
}
