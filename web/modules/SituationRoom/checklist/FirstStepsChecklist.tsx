import { useCallback, useEffect, useRef, useState } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { CheckCircle2, ChevronRight, Circle, HelpCircle, Sparkles, Trash2, X } from 'lucide-react';
import { useAuth } from '@/access/auth';
import { getServiceContext, withHacienda } from '@/core/serviceContext';
import { supabase } from '@/core/supabase';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { burstConfetti, DemoDataPrompt, hasDemoData, removeDemoData } from '@/demo';
import {
  CHECKLIST_CONFETTI,
  CHECKLIST_STEPS,
  checklistKeys,
  markSteps,
  type ChecklistStep,
} from './checklistSteps';

const read = (key: string) => {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
};
const write = (key: string, value: string | null) => {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch {
    // Without storage the checklist simply forgets; the farm's data decides the steps anyway.
  }
};

async function countRows(table: 'animals' | 'sales' | 'treatments', userId: string, farmId: string | null) {
  const base = supabase.from(table).select('id', { count: 'exact', head: true }).eq('user_id', userId);
  const { count } = await withHacienda<typeof base>(base, farmId);
  return typeof count === 'number' ? count : 0;
}

/** Five first steps of a new farm, the celebration when they are done, and the demo data on demand. */
export function FirstStepsChecklist({ onNavigate }: { onNavigate: (id: string) => void }) {
  const { user } = useAuth();
  const { getDisplayName, bumpHaciendaVersion } = useHacienda();
  const userId = user?.id ?? null;
  const [steps, setSteps] = useState<ChecklistStep[]>(() => CHECKLIST_STEPS.map((s) => ({ ...s })));
  const [hidden, setHidden] = useState(false);
  const [checked, setChecked] = useState(false);
  const [unread, setUnread] = useState(false);
  const [demoRecorded, setDemoRecorded] = useState(false);
  const [cleaning, setCleaning] = useState(false);
  const [demoOpen, setDemoOpen] = useState(false);
  const cleaningRef = useRef(false);
  const mounted = useRef(true);
  const nameRef = useRef(getDisplayName);
  nameRef.current = getDisplayName;

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const runCheck = useCallback(async () => {
    if (!userId) return;
    const keys = checklistKeys(userId);
    if (read(keys.hidden) === 'true') {
      setHidden(true);
      setChecked(true);
      return;
    }
    try {
      const ctx = await getServiceContext();
      const displayName = nameRef.current();
      const [animals, sales, treatments, recorded] = await Promise.all([
        countRows('animals', ctx.userId, ctx.haciendaId),
        countRows('sales', ctx.userId, ctx.haciendaId),
        countRows('treatments', ctx.userId, ctx.haciendaId),
        hasDemoData(userId),
      ]);
      write(keys.explored, 'true');
      if (!mounted.current) return;
      setSteps(markSteps({ displayName, animals, sales, treatments }));
      setDemoRecorded(recorded);
      if (mounted.current) setUnread(false);
    } catch (err) {
      // Steps that could not be checked are not steps left to do: the guide waits for a check.
      console.error('Checklist check failed:', err);
      if (mounted.current) setUnread(true);
    } finally {
      if (mounted.current) setChecked(true);
    }
  }, [userId]);

  useEffect(() => {
    void runCheck();
  }, [runCheck]);

  const done = steps.filter((s) => s.checked).length;
  const allDone = done === steps.length;

  useEffect(() => {
    if (!allDone || !checked || !userId) return;
    const key = checklistKeys(userId).confetti;
    if (read(key) === 'true') return;
    write(key, 'true');
    burstConfetti(CHECKLIST_CONFETTI);
  }, [allDone, checked, userId]);

  const clean = async () => {
    if (!userId || cleaningRef.current) return;
    cleaningRef.current = true;
    setCleaning(true);
    try {
      await removeDemoData(userId);
      bumpHaciendaVersion();
      await runCheck();
    } catch (err) {
      console.error('Failed to clean demo data:', err);
      // Ids whose delete failed stay recorded, so the clean stays on offer.
      const recorded = await hasDemoData(userId);
      if (mounted.current) setDemoRecorded(recorded);
    } finally {
      cleaningRef.current = false;
      if (mounted.current) setCleaning(false);
    }
  };

  if (!userId || !checked || unread) return null;

  const prompt = <DemoDataPrompt mode="manual" open={demoOpen} onClose={() => setDemoOpen(false)} />;
  const smallButton =
    'flex items-center gap-1.5 rounded-lg border border-accent/20 bg-accent/10 px-3 py-1.5 text-xs font-semibold text-accent';

  if (allDone && !demoRecorded)
    return (
      <div className="flex justify-end">
        <button type="button" className={smallButton} onClick={() => setDemoOpen(true)}>
          <Sparkles size={14} /> Cargar datos de ejemplo
        </button>
        {prompt}
      </div>
    );

  if (hidden && !allDone)
    return (
      <div className="flex justify-end">
        <button
          type="button"
          className={smallButton}
          onClick={() => {
            write(checklistKeys(userId).hidden, null);
            setHidden(false);
            setChecked(false);
            void runCheck();
          }}
        >
          <HelpCircle size={14} /> Primeros pasos
        </button>
      </div>
    );

  return (
    <AnimatePresence>
      <motion.section
        aria-label="Primeros Pasos"
        className="mb-4 rounded-2xl border border-edge bg-surface-card p-5 text-content"
        initial={{ opacity: 0, y: -10 }}
        animate={{ opacity: 1, y: 0 }}
        exit={{ opacity: 0, y: -10 }}
      >
        <div className="mb-3 flex items-start justify-between gap-3">
          <div>
            <h3 className="text-base font-bold">Primeros Pasos</h3>
            <p className="text-xs text-content-muted">
              {allDone
                ? '¡Felicitaciones! Tu finca está en marcha'
                : `${done} de ${steps.length} completados`}
            </p>
          </div>
          {!allDone && (
            <button
              type="button"
              title="Ocultar guía"
              aria-label="Ocultar guía"
              className="rounded-lg p-1 text-content-muted hover:bg-surface-hover"
              onClick={() => {
                write(checklistKeys(userId).hidden, 'true');
                setHidden(true);
              }}
            >
              <X size={16} />
            </button>
          )}
        </div>
        <div className="mb-4 h-1.5 overflow-hidden rounded-full bg-[var(--border-color)]">
          <motion.div
            role="progressbar"
            aria-valuenow={Math.round((done / steps.length) * 100)}
            className="h-full rounded-full bg-semantic-success"
            initial={{ width: 0 }}
            animate={{ width: `${(done / steps.length) * 100}%` }}
            transition={{ duration: 0.5, ease: 'easeOut' }}
          />
        </div>
        <ul className="space-y-1.5">
          {steps.map((step) => {
            const Icon = step.icon;
            return (
              <li
                key={step.id}
                data-step={step.id}
                data-checked={step.checked}
                className={`flex items-center gap-3 rounded-lg px-3 py-2 ${step.checked ? 'bg-semantic-success/5' : ''}`}
              >
                {step.checked ? (
                  <CheckCircle2 size={18} className="shrink-0 text-semantic-success" />
                ) : (
                  <Circle size={18} className="shrink-0 text-[var(--border-color)]" />
                )}
                <Icon size={16} className={step.checked ? 'text-semantic-success' : 'text-content-muted'} />
                <span className={`flex-1 text-sm ${step.checked ? 'text-content-muted line-through' : ''}`}>
                  {step.label}
                </span>
                {!step.checked && step.navigateTo && (
                  <button
                    type="button"
                    className="flex items-center gap-0.5 rounded-md px-2 py-1 text-xs font-semibold text-accent hover:bg-accent/10"
                    onClick={() => onNavigate(step.navigateTo!)}
                  >
                    Ir <ChevronRight size={14} />
                  </button>
                )}
              </li>
            );
          })}
        </ul>
        <div className="mt-4 flex flex-wrap items-center gap-2 border-t border-edge pt-3">
          <button type="button" className={smallButton} onClick={() => setDemoOpen(true)}>
            <Sparkles size={14} /> Cargar datos de ejemplo
          </button>
          {demoRecorded && (
            <button
              type="button"
              disabled={cleaning}
              onClick={() => void clean()}
              className="flex items-center gap-1.5 rounded-lg border border-semantic-danger/20 bg-semantic-danger/10 px-3 py-1.5 text-xs font-semibold text-semantic-danger disabled:opacity-50"
            >
              <Trash2 size={14} /> {cleaning ? 'Limpiando...' : 'Limpiar datos de ejemplo'}
            </button>
          )}
        </div>
        {prompt}
      </motion.section>
    </AnimatePresence>
  );
}
