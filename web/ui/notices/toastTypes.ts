export type ToastType = 'success' | 'error' | 'warning' | 'info';

export interface Toast {
  id: string;
  message: string;
  type: ToastType;
  duration: number;
}

export const DEFAULT_TOAST_DURATION = 3000;

export function newToastId(): string {
  return `${Date.now()}${Math.random().toString(36).slice(2, 11)}`;
}
