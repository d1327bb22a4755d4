import { useEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { AnimatePresence, motion, type MotionProps } from 'framer-motion';
import { ConfirmModal } from '../notices/ConfirmModal';
import { Z_LAYERS, type ZLayerName } from '../notices/zLayers';
import { EscapeLayerScope } from './escapeLayers';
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
  /**
   * The dialog holds what the user typed: Escape and a click outside ask before discarding it
   * (its own close and cancel buttons close as they are).
   */
  confirmDiscard?: boolean;
}

export const DISCARD_QUESTION = {
  title: '¿Descartar lo escrito?',
  message: 'Lo que escribiste en este diálogo se perderá. Elige "Seguir editando" para volver a él.',
  confirmText: 'Descartar',
  cancelText: 'Seguir editando',
} as const;

interface FrameLook {
  /** Names the frame for AnimatePresence and its backdrop for tests (`<name>-backdrop`). */
  name: string;
  frameClassName: string;
  backdropClassName: string;
  panelClassName: string;
  panelMotion: Pick<MotionProps, 'initial' | 'animate' | 'exit' | 'transition'>;
}

/**
 * The fading layer, the backdrop and the focus-trapped panel that Modal and Sheet share. It is
 * drawn at the top of the page's body, whatever screen opens it, so no container around the
 * opener (a transformed or spaced screen) can move or clip it: the whole window dims.
 */
export function DialogFrame({
  isOpen,
  onClose,
  children,
  layer = 'MODAL',
  closeOnBackdrop = true,
  closeOnEsc = true,
  labelledBy,
  describedBy,
  confirmDiscard = false,
  name,
  frameClassName,
  backdropClassName,
  panelClassName,
  panelMotion,
}: DialogFrameProps & FrameLook) {
  const panel = useRef<HTMLDivElement>(null);
  const [asking, setAsking] = useState(false);
  useEffect(() => {
    if (!isOpen) setAsking(false);
  }, [isOpen]);
  const requestClose = () => (confirmDiscard ? setAsking(true) : onClose());
  const escapeLayer = useDialogFrame({ isOpen, onClose: requestClose, closeOnEsc, panel });

  return createPortal(
    <>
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
                if (closeOnBackdrop) requestClose();
              }}
            />
            <motion.div ref={panel} tabIndex={-1} className={panelClassName} {...panelMotion}>
              <EscapeLayerScope layer={escapeLayer}>{children}</EscapeLayerScope>
            </motion.div>
          </motion.div>
        )}
      </AnimatePresence>
      <ConfirmModal
        isOpen={isOpen && asking}
        type="warning"
        {...DISCARD_QUESTION}
        onConfirm={() => {
          setAsking(false);
          onClose();
        }}
        onCancel={() => setAsking(false)}
      />
    </>,
    document.body,
  );
}
