export { Modal, type ModalSize } from './Modal';
export { Sheet } from './Sheet';
export { TitledDialog } from './TitledDialog';
export { EscapeLayerScope, useEscapeLayer } from './escapeLayers';
export { TopLayer } from './TopLayer';
