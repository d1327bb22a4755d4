export { Z_LAYERS, type ZLayerName } from './zLayers';
export { useToast } from './useToast';
export { ToastContainer } from './ToastContainer';
export type { Toast, ToastType } from './toastTypes';
export { useConfirm } from './useConfirm';
export { ConfirmModal } from './ConfirmModal';
export type { ConfirmRequest, ConfirmState, ConfirmType } from './confirmTypes';
export { ErrorBoundary } from './ErrorBoundary';
export { LoadFailure } from './LoadFailure';
