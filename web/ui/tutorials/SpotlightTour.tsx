import { useCallback, useEffect, useState } from 'react';
import { motion } from 'framer-motion';
import { ChevronLeft, ChevronRight, X } from 'lucide-react';
import { placeSpotlightCard, type TargetRect } from './placeSpotlightCard';
import type { SpotlightStep } from './tutorialTypes';
import { useTutorialKeys } from './useTutorialKeys';

interface Props {
  steps: SpotlightStep[];
  isOpen: boolean;
  onClose: () => void;
  onDontShowAgain: () => void;
  accentColor?: string;
}

const CARD_WIDTH = 300;
const CARD_HEIGHT = 180;
const PAD = 8;
const MEASURE_DELAY_MS = 100;

function measure(selector: string): TargetRect | null {
  const element = document.querySelector(selector);
  if (!element) return null;
  const r = element.getBoundingClientRect();
  return { top: r.top, left: r.left, width: r.width, height: r.height };
}

function TourBody({ steps, onClose, onDontShowAgain }: Omit<Props, 'isOpen'>) {
  const [step, setStepValue] = useState(0);
  const [rect, setRect] = useState<TargetRect | null>(null);
  const [dontShow, setDontShow] = useState(false);
  const setStep = useCallback((update: (s: number) => number) => setStepValue(update), []);
  useTutorialKeys(true, steps.length, setStep, onClose);
  const current = steps[step];

  useEffect(() => {
    if (!current) return;
    const update = () => setRect(measure(current.selector));
    update();
    const timer = window.setTimeout(update, MEASURE_DELAY_MS);
    window.addEventListener('resize', update);
    window.addEventListener('scroll', update, true);
    return () => {
      window.clearTimeout(timer);
      window.removeEventListener('resize', update);
      window.removeEventListener('scroll', update, true);
    };
  }, [current]);

  if (!current) return null;
  const last = step === steps.length - 1;
  const hole = rect && {
    top: rect.top - PAD,
    left: rect.left - PAD,
    width: rect.width + 2 * PAD,
    height: rect.height + 2 * PAD,
  };
  const card = rect
    ? placeSpotlightCard(rect, current.position, CARD_WIDTH, CARD_HEIGHT)
    : { top: window.innerHeight / 2 - CARD_HEIGHT / 2, left: window.innerWidth / 2 - CARD_WIDTH / 2 };
  return (
    <>
      <svg
        className="fixed inset-0 h-full w-full"
        style={{ zIndex: 100 }}
        onClick={onClose}
        aria-hidden="true"
        data-testid="spotlight-dim"
      >
        <defs>
          <mask id="spotlight-hole">
            <rect width="100%" height="100%" fill="white" />
            {hole && (
              <rect x={hole.left} y={hole.top} width={hole.width} height={hole.height} rx={12} fill="black" />
            )}
          </mask>
        </defs>
        <rect width="100%" height="100%" fill="rgb(0 0 0 / 0.6)" mask="url(#spotlight-hole)" />
      </svg>
      {hole && (
        <motion.div
          initial={{ opacity: 0 }}
          animate={{ opacity: 1 }}
          className="pointer-events-none fixed rounded-xl"
          data-testid="spotlight-hole"
          style={{
            ...hole,
            zIndex: 100,
            outline: '2px solid var(--accent)',
            boxShadow: '0 0 20px rgb(var(--accent-rgb) / 0.4)',
          }}
        />
      )}
      <motion.div
        key={step}
        role="dialog"
        aria-label={current.title}
        initial={{ opacity: 0, y: 8 }}
        animate={{ opacity: 1, y: 0 }}
        transition={{ duration: 0.2 }}
        className="fixed rounded-2xl border border-edge-glass bg-surface-sidebar p-5 shadow-2xl"
        style={{ zIndex: 101, width: CARD_WIDTH, top: card.top, left: card.left }}
      >
        <div className="flex items-start justify-between">
          <p className="text-[10px] font-bold uppercase text-accent">{`Paso ${step + 1} de ${steps.length}`}</p>
          <button
            type="button"
            aria-label="Cerrar"
            className="flex h-6 w-6 items-center justify-center rounded-full text-content-muted hover:text-content"
            onClick={onClose}
          >
            <X size={14} aria-hidden="true" />
          </button>
        </div>
        <h3 className="mt-1 text-sm font-bold text-content">{current.title}</h3>
        <p className="mt-1 text-xs leading-relaxed text-content-dim">{current.message}</p>
        <div className="mt-3 flex gap-1">
          {steps.map((s, i) => (
            <span
              key={s.selector + i}
              className="h-1 rounded-full"
              style={{
                width: i === step ? 16 : 6,
                background: i <= step ? 'var(--accent)' : 'var(--border-color)',
              }}
            />
          ))}
        </div>
        <div className="mt-3 flex items-center justify-between">
          <label className="flex items-center gap-1 text-[10px] text-content-muted">
            <input type="checkbox" checked={dontShow} onChange={(e) => setDontShow(e.target.checked)} />
            No mostrar
          </label>
          <div className="flex items-center gap-1.5">
            {step > 0 && (
              <button
                type="button"
                aria-label="Anterior"
                className="flex h-7 w-7 items-center justify-center rounded-lg border border-edge text-content-dim"
                onClick={() => setStep((s) => s - 1)}
              >
                <ChevronLeft size={14} aria-hidden="true" />
              </button>
            )}
            <button
              type="button"
              className="flex items-center gap-1 rounded-lg bg-accent px-3 py-1.5 text-xs font-semibold text-white"
              onClick={() => {
                if (!last) setStep((s) => s + 1);
                else if (dontShow) onDontShowAgain();
                else onClose();
              }}
            >
              {last ? 'Entendido' : 'Siguiente'}
              {!last && <ChevronRight size={14} aria-hidden="true" />}
            </button>
          </div>
        </div>
      </motion.div>
    </>
  );
}

/** A module's introduction as a tour that lights one marked element of the screen after another. */
export function SpotlightTour({ isOpen, ...rest }: Props) {
  if (!isOpen || rest.steps.length === 0) return null;
  return <TourBody {...rest} />;
}
