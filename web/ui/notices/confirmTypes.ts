export type ConfirmType = 'danger' | 'warning' | 'info';

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmText?: string;
  cancelText?: string;
  type?: ConfirmType;
}

export interface ConfirmState {
  isOpen: boolean;
  title: string;
  message: string;
  confirmText: string;
  cancelText: string;
  type: ConfirmType;
  onConfirm: () => void;
  onCancel: () => void;
}

export const DEFAULT_CONFIRM_TEXT = 'Eliminar';
export const DEFAULT_CANCEL_TEXT = 'Cancelar';

export const CLOSED_CONFIRM: ConfirmState = {
  isOpen: false,
  title: '',
  message: '',
  confirmText: DEFAULT_CONFIRM_TEXT,
  cancelText: DEFAULT_CANCEL_TEXT,
  type: 'danger',
  onConfirm: () => {},
  onCancel: () => {},
};
