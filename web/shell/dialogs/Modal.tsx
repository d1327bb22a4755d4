import { useRef, type ReactNode } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { Z_LAYERS, type ZLayerName } from '../notices/zLayers';
import { useDialogFrame } from './useDialogFrame';

export type ModalSize = 'sm' | 'md' | 'lg' | 'xl' | 'full';

const SIZE_CLASS: Record<ModalSize, string> = {
  sm: 'max-w-[384px]',
  md: 'max-w-[448px]',
  lg: 'max-w-[512px]',
  xl: 'max-w-[672px]',
  full: 'max-w-none',
};

const EASE = [0.16, 1, 0.3, 1] as const;

interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  children: ReactNode;
  layer?: ZLayerName;
  size?: ModalSize;
  closeOnBackdrop?: boolean;
  closeOnEsc?: boolean;
  className?: string;
  labelledBy?: string;
  describedBy?: string;
}

/** A centred dialog frame; the content brings its own card. */
export function Modal({
  isOpen,
  onClose,
  children,
  layer = 'MODAL',
  size = 'md',
  closeOnBackdrop = true,
  closeOnEsc = true,
  className = '',
  labelledBy,
  describedBy,
}: ModalProps) {
  const panel = useRef<HTMLDivElement>(null);
  useDialogFrame({ isOpen, onClose, closeOnEsc, panel });
  // A caller's own width wins over the size's.
  const widthClass = /(^|\s)max-w-/.test(className) ? '' : SIZE_CLASS[size];

  return (
    <AnimatePresence>
      {isOpen && (
        <motion.div
          key="modal-frame"
          role="dialog"
          aria-modal="true"
          aria-labelledby={labelledBy}
          aria-describedby={describedBy}
          className="fixed inset-0 flex items-center justify-center p-4"
          style={{ zIndex: Z_LAYERS[layer] }}
          initial={{ opacity: 0 }}
          animate={{ opacity: 1 }}
          exit={{ opacity: 0 }}
          transition={{ duration: 0.15 }}
        >
          <div
            data-testid="modal-backdrop"
            className="absolute inset-0 bg-black/[.72] backdrop-blur-[4px]"
            onClick={() => {
              if (closeOnBackdrop) onClose();
            }}
          />
          <motion.div
            ref={panel}
            tabIndex={-1}
            className={`relative w-full outline-none ${widthClass} ${className}`}
            initial={{ opacity: 0, scale: 0.96, y: 8 }}
            animate={{ opacity: 1, scale: 1, y: 0 }}
            exit={{ opacity: 0, scale: 0.96, y: 8 }}
            transition={{ duration: 0.18, ease: EASE }}
          >
            {children}
          </motion.div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
