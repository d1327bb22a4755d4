import { useCallback, useContext, useState } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { ChevronLeft, ChevronRight, Lightbulb, X } from 'lucide-react';
import { ThemeContext } from '../theme/themeContext';
import { accentColor } from './tutorialAccents';
import type { ModuleTutorial } from './tutorialTypes';
import { useTutorialKeys } from './useTutorialKeys';

interface Props {
  tutorial: ModuleTutorial;
  isOpen: boolean;
  onClose: () => void;
  onDontShowAgain: () => void;
}

function DialogBody({ tutorial, onClose, onDontShowAgain }: Omit<Props, 'isOpen'>) {
  const theme = useContext(ThemeContext)?.theme;
  const [{ step, direction }, setState] = useState({ step: 0, direction: 1 });
  const [dontShow, setDontShow] = useState(false);
  const count = tutorial.steps.length;
  const setStep = useCallback(
    (update: (s: number) => number) =>
      setState((prev) => {
        const next = update(prev.step);
        return { step: next, direction: next >= prev.step ? 1 : -1 };
      }),
    [],
  );
  useTutorialKeys(true, count, setStep, onClose);
  const current = tutorial.steps[step];
  const accent = tutorial.accentColor;
  const last = step === count - 1;
  const dark = theme === 'military' || theme === 'nothing';
  if (!current) return null;
  const Icon = current.icon;
  return (
    <div
      className="fixed inset-0 flex items-center justify-center bg-black/70 p-4 backdrop-blur-[4px]"
      style={{ zIndex: 90 }}
      onClick={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <motion.div
        role="dialog"
        aria-modal="true"
        aria-label={`Tutorial · ${tutorial.title}`}
        initial={{ opacity: 0, scale: 0.95, y: 16 }}
        animate={{ opacity: 1, scale: 1, y: 0 }}
        transition={{ duration: 0.2 }}
        className="w-full max-w-[576px] rounded-2xl border border-edge-glass bg-surface-sidebar shadow-2xl"
      >
        <header className="flex items-start justify-between gap-3 p-5 pb-3">
          <div>
            <p
              className="text-xs font-semibold uppercase tracking-widest"
              style={{ color: accentColor(accent) }}
            >
              {`Tutorial · ${tutorial.title}`}
            </p>
            <p className="text-sm text-content-dim">{tutorial.subtitle}</p>
          </div>
          <button
            type="button"
            aria-label="Cerrar tutorial"
            className="flex h-8 w-8 items-center justify-center rounded-full text-content-dim"
            style={{ background: dark ? 'rgb(255 255 255 / 0.05)' : 'rgb(0 0 0 / 0.06)' }}
            onClick={onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="flex justify-center gap-1.5">
          {tutorial.steps.map((s, i) => (
            <button
              key={s.title}
              type="button"
              aria-label={`Paso ${i + 1}`}
              className="h-2 rounded-full transition-all"
              style={{
                width: i === step ? 24 : 8,
                background:
                  i === step
                    ? accentColor(accent)
                    : i < step
                      ? accentColor(accent, 0.5)
                      : 'var(--border-color)',
              }}
              onClick={() => setStep(() => i)}
            />
          ))}
        </div>
        <div className="min-h-[220px] overflow-hidden px-6 py-5">
          <AnimatePresence mode="wait" initial={false} custom={direction}>
            <motion.div
              key={step}
              initial={{ opacity: 0, x: 40 * direction }}
              animate={{ opacity: 1, x: 0 }}
              exit={{ opacity: 0, x: -40 * direction }}
              transition={{ duration: 0.2 }}
            >
              <div
                className="flex h-14 w-14 items-center justify-center rounded-2xl border"
                style={{ background: accentColor(accent, 0.1), borderColor: accentColor(accent, 0.3) }}
              >
                <Icon size={28} color={accentColor(accent)} aria-hidden="true" />
              </div>
              <h3 className="mt-4 text-lg font-bold text-content">{current.title}</h3>
              <p className="mt-1 text-sm leading-relaxed text-content-dim">{current.description}</p>
              {current.tip && (
                <p
                  className="mt-4 flex gap-2 rounded-xl border p-3 text-xs"
                  style={{
                    background: accentColor(accent, 0.1),
                    borderColor: accentColor(accent, 0.2),
                    color: accentColor(accent),
                  }}
                >
                  <Lightbulb size={16} className="shrink-0" aria-hidden="true" />
                  {current.tip}
                </p>
              )}
            </motion.div>
          </AnimatePresence>
        </div>
        <footer className="flex items-center justify-between gap-3 border-t border-edge-glass p-4">
          <div className="flex items-center gap-3">
            <button type="button" className="text-xs text-content-muted hover:text-content" onClick={onClose}>
              Saltar tutorial
            </button>
            <label className="flex items-center gap-1.5 text-xs text-content-muted">
              <input type="checkbox" checked={dontShow} onChange={(e) => setDontShow(e.target.checked)} />
              No mostrar de nuevo
            </label>
          </div>
          <div className="flex items-center gap-2">
            {step > 0 && (
              <button type="button" className="btn btn-ghost text-xs" onClick={() => setStep((s) => s - 1)}>
                <ChevronLeft size={14} aria-hidden="true" />
                Anterior
              </button>
            )}
            <button
              type="button"
              className="btn text-xs text-white"
              style={{ background: accentColor(accent) }}
              onClick={() => {
                if (!last) setStep((s) => s + 1);
                else if (dontShow) onDontShowAgain();
                else onClose();
              }}
            >
              {last ? 'Finalizar' : 'Siguiente'}
              {!last && <ChevronRight size={14} aria-hidden="true" />}
            </button>
          </div>
        </footer>
      </motion.div>
    </div>
  );
}

/** A module's introduction as a dialog that pages through illustrated steps. */
export function TutorialDialog({ isOpen, ...rest }: Props) {
  if (!isOpen) return null;
  return <DialogBody {...rest} />;
}
