import { DIALOG_EASE, DialogFrame, type DialogFrameProps } from './DialogFrame';

interface SheetProps extends Omit<DialogFrameProps, 'describedBy'> {
  className?: string;
}

/** A panel that slides up from the bottom edge (the mobile drawer). */
export function Sheet({ className = '', children, ...frame }: SheetProps) {
  return (
    <DialogFrame
      {...frame}
      name="sheet"
      frameClassName="fixed inset-0 flex items-end justify-center"
      backdropClassName="absolute inset-0 bg-black/60 backdrop-blur-[4px]"
      panelClassName={`relative w-full max-w-[512px] rounded-t-2xl border-t border-edge bg-[var(--bg-sidebar)] outline-none ${className}`}
      panelMotion={{
        initial: { y: '100%' },
        animate: { y: 0 },
        exit: { y: '100%' },
        transition: { duration: 0.28, ease: DIALOG_EASE },
      }}
    >
      <div className="mx-auto mb-1 mt-3 h-1 w-10 rounded-full bg-[var(--border-color)]" aria-hidden="true" />
      {children}
    </DialogFrame>
  );
}
