import { useRef, type ReactNode } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { Z_LAYERS, type ZLayerName } from '../notices/zLayers';
import { useDialogFrame } from './useDialogFrame';

const EASE = [0.16, 1, 0.3, 1] as const;

interface SheetProps {
  isOpen: boolean;
  onClose: () => void;
  children: ReactNode;
  layer?: ZLayerName;
  closeOnBackdrop?: boolean;
  closeOnEsc?: boolean;
  className?: string;
  labelledBy?: string;
}

/** A panel that slides up from the bottom edge (the mobile drawer). */
export function Sheet({
  isOpen,
  onClose,
  children,
  layer = 'MODAL',
  closeOnBackdrop = true,
  closeOnEsc = true,
  className = '',
  labelledBy,
}: SheetProps) {
  const panel = useRef<HTMLDivElement>(null);
  useDialogFrame({ isOpen, onClose, closeOnEsc, panel });

  return (
    <AnimatePresence>
      {isOpen && (
        <motion.div
          key="sheet-frame"
          role="dialog"
          aria-modal="true"
          aria-labelledby={labelledBy}
          className="fixed inset-0 flex items-end justify-center"
          style={{ zIndex: Z_LAYERS[layer] }}
          initial={{ opacity: 0 }}
          animate={{ opacity: 1 }}
          exit={{ opacity: 0 }}
          transition={{ duration: 0.15 }}
        >
          <div
            data-testid="sheet-backdrop"
            className="absolute inset-0 bg-black/60 backdrop-blur-[4px]"
            onClick={() => {
              if (closeOnBackdrop) onClose();
            }}
          />
          <motion.div
            ref={panel}
            tabIndex={-1}
            className={`relative w-full max-w-[512px] rounded-t-2xl border-t border-edge bg-[var(--bg-sidebar)] outline-none ${className}`}
            initial={{ y: '100%' }}
            animate={{ y: 0 }}
            exit={{ y: '100%' }}
            transition={{ duration: 0.28, ease: EASE }}
          >
            <div
              className="mx-auto mb-1 mt-3 h-1 w-10 rounded-full bg-[var(--border-color)]"
              aria-hidden="true"
            />
            {children}
          </motion.div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
