import { DIALOG_EASE, DialogFrame, type DialogFrameProps } from './DialogFrame';

export type ModalSize = 'sm' | 'md' | 'lg' | 'xl' | 'full';

const SIZE_CLASS: Record<ModalSize, string> = {
  sm: 'max-w-[384px]',
  md: 'max-w-[448px]',
  lg: 'max-w-[512px]',
  xl: 'max-w-[672px]',
  full: 'max-w-none',
};

interface ModalProps extends DialogFrameProps {
  size?: ModalSize;
  className?: string;
}

/** A centred dialog frame; the content brings its own card. */
export function Modal({ size = 'md', className = '', ...frame }: ModalProps) {
  // A caller's own width wins over the size's.
  const widthClass = /(^|\s)max-w-/.test(className) ? '' : SIZE_CLASS[size];

  return (
    <DialogFrame
      {...frame}
      name="modal"
      frameClassName="fixed inset-0 flex items-center justify-center p-4"
      backdropClassName="absolute inset-0 bg-black/[.72] backdrop-blur-[4px]"
      panelClassName={`relative w-full outline-none ${widthClass} ${className}`}
      panelMotion={{
        initial: { opacity: 0, scale: 0.96, y: 8 },
        animate: { opacity: 1, scale: 1, y: 0 },
        exit: { opacity: 0, scale: 0.96, y: 8 },
        transition: { duration: 0.18, ease: DIALOG_EASE },
      }}
    />
  );
}
