import { useRef, type ReactNode } from 'react';
import { AnimatePresence, motion, type MotionProps } from 'framer-motion';
import { Z_LAYERS, type ZLayerName } from '../notices/zLayers';
import { useDialogFrame } from './useDialogFrame';

export const DIALOG_EASE = [0.16, 1, 0.3, 1] as const;

export interface DialogFrameProps {
  isOpen: boolean;
  onClose: () => void;
  children: ReactNode;
  layer?: ZLayerName;
  closeOnBackdrop?: boolean;
  closeOnEsc?: boolean;
  labelledBy?: string;
  describedBy?: string;
}

interface FrameLook {
  /** Names the frame for AnimatePresence and its backdrop for tests (`<name>-backdrop`). */
  name: string;
  frameClassName: string;
  backdropClassName: string;
  panelClassName: string;
  panelMotion: Pick<MotionProps, 'initial' | 'animate' | 'exit' | 'transition'>;
}

/** The fading layer, the backdrop and the focus-trapped panel that Modal and Sheet share. */
export function DialogFrame({
  isOpen,
  onClose,
  children,
  layer = 'MODAL',
  closeOnBackdrop = true,
  closeOnEsc = true,
  labelledBy,
  describedBy,
  name,
  frameClassName,
  backdropClassName,
  panelClassName,
  panelMotion,
}: DialogFrameProps & FrameLook) {
  const panel = useRef<HTMLDivElement>(null);
  useDialogFrame({ isOpen, onClose, closeOnEsc, panel });

  return (
    <AnimatePresence>
      {isOpen && (
        <motion.div
          key={`${name}-frame`}
          role="dialog"
          aria-modal="true"
          aria-labelledby={labelledBy}
          aria-describedby={describedBy}
          className={frameClassName}
          style={{ zIndex: Z_LAYERS[layer] }}
          initial={{ opacity: 0 }}
          animate={{ opacity: 1 }}
          exit={{ opacity: 0 }}
          transition={{ duration: 0.15 }}
        >
          <div
            data-testid={`${name}-backdrop`}
            className={backdropClassName}
            onClick={() => {
              if (closeOnBackdrop) onClose();
            }}
          />
          <motion.div ref={panel} tabIndex={-1} className={panelClassName} {...panelMotion}>
            {children}
          </motion.div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
