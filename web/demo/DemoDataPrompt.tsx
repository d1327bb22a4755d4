import { useEffect, useRef, useState } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { AlertTriangle, ArrowLeft, Loader2, Sparkles, X } from 'lucide-react';
import { useAuth } from '@/access/auth';
import { supabase } from '@/core/supabase';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { burstConfetti } from './celebrate';
import { DEMO_CHOICES, DEMO_CONFETTI } from './demoChoices';
import { hasDemoData, insertDemoData } from './demoDataService';
import type { DemoKind } from './demoPresets';
import { farmFlagKey, globalFlagKey, isFlagSet, setFlag } from './demoPromptFlags';
import { useEscapeLayer } from '@/ui/dialogs';

export interface DemoDataPromptProps {
  mode?: 'auto' | 'manual';
  open?: boolean;
  onClose?: () => void;
}

type Step = 'warning' | 'picker';

/** The user's rows of a table in every farm, soft-deleted ones too; no rows are fetched. */
async function countOwnRows(table: 'sales' | 'animals', userId: string): Promise<number> {
  const { count } = await supabase
    .from(table)
    .select('id', { count: 'exact', head: true })
    .eq('user_id', userId)
    .limit(1);
  return typeof count === 'number' ? count : 0;
}

/** Offers the demo datasets: by itself once per farm to a user without data, or on demand. */
export function DemoDataPrompt({ mode = 'auto', open = false, onClose }: DemoDataPromptProps) {
  const { user } = useAuth();
  const { activeHaciendaId, bumpHaciendaVersion } = useHacienda();
  const userId = user?.id ?? null;
  const auto = mode === 'auto';
  const [autoVisible, setAutoVisible] = useState(false);
  const [checking, setChecking] = useState(true);
  const [inserting, setInserting] = useState(false);
  const [selected, setSelected] = useState<DemoKind | null>(null);
  const [step, setStep] = useState<Step>(auto ? 'picker' : 'warning');
  const insertingRef = useRef(false);

  useEffect(() => {
    if (!auto) {
      setChecking(false);
      return;
    }
    if (!userId) {
      setChecking(false);
      return;
    }
    if (!activeHaciendaId) {
      setAutoVisible(false);
      setChecking(false);
      return;
    }
    let current = true;
    const farmKey = farmFlagKey(userId, activeHaciendaId);
    setAutoVisible(false);
    setChecking(true);
    const check = async () => {
      try {
        if (isFlagSet(globalFlagKey(userId)) || isFlagSet(farmKey)) return;
        if (await hasDemoData(userId)) {
          setFlag(farmKey);
          return;
        }
        const [sales, animals] = await Promise.all([
          countOwnRows('sales', userId),
          countOwnRows('animals', userId),
        ]);
        // A farm switch or another user while the counts ran: the new check decides.
        if (!current) return;
        if (sales > 0 || animals > 0) setFlag(farmKey);
        else setAutoVisible(true);
      } catch {
        if (current) setFlag(farmKey);
      } finally {
        if (current) setChecking(false);
      }
    };
    void check();
    return () => {
      current = false;
    };
  }, [auto, userId, activeHaciendaId]);

  // Each opening of the manual mode starts at the warning.
  useEffect(() => {
    if (auto || !open) return;
    setStep('warning');
    setSelected(null);
    setInserting(false);
    insertingRef.current = false;
  }, [auto, open]);

  const visible = Boolean(userId) && !checking && (auto ? autoVisible : open);
  // Escape stays with this dialog: it may not close it, nor reach a layer beneath.
  useEscapeLayer(visible, null);

  const dismiss = () => {
    if (insertingRef.current) return;
    if (auto) {
      if (userId && activeHaciendaId) setFlag(farmFlagKey(userId, activeHaciendaId));
      if (userId) setFlag(globalFlagKey(userId));
      setAutoVisible(false);
    } else onClose?.();
  };

  const choose = async (kind: DemoKind) => {
    if (insertingRef.current || !userId) return;
    insertingRef.current = true;
    setSelected(kind);
    setInserting(true);
    try {
      await insertDemoData(userId, activeHaciendaId, kind);
    } catch (err) {
      console.error('Failed to insert demo data:', err);
      insertingRef.current = false;
      setInserting(false);
      setSelected(null);
      return;
    }
    burstConfetti(DEMO_CONFETTI);
    if (auto && activeHaciendaId) setFlag(farmFlagKey(userId, activeHaciendaId));
    window.setTimeout(() => {
      bumpHaciendaVersion();
      onClose?.();
      insertingRef.current = false;
      setInserting(false);
      setSelected(null);
      if (auto) setAutoVisible(false);
    }, 800);
  };

  return (
    <AnimatePresence>
      {visible && (
        <motion.div
          key="demo-prompt"
          className="fixed inset-0 z-[150] flex items-end justify-center p-4 pb-6 md:items-center"
          initial={{ opacity: 0 }}
          animate={{ opacity: 1 }}
          exit={{ opacity: 0 }}
        >
          <div
            className="absolute inset-0 bg-black/50 backdrop-blur-sm"
            data-testid="demo-prompt-backdrop"
            onClick={() => {
              if (!inserting) dismiss();
            }}
          />
          <motion.div
            role="dialog"
            aria-modal="true"
            aria-labelledby="demo-prompt-title"
            className="relative max-h-[85vh] w-full max-w-[42rem] overflow-y-auto rounded-2xl border border-edge bg-surface-card p-6 text-content shadow-2xl"
            initial={{ opacity: 0, y: 20, scale: 0.95 }}
            animate={{ opacity: 1, y: 0, scale: 1 }}
            exit={{ opacity: 0, y: 20, scale: 0.95 }}
            transition={{ duration: 0.2 }}
          >
            {!inserting && (
              <button
                type="button"
                aria-label="Cerrar"
                onClick={dismiss}
                className="absolute right-3 top-3 rounded-lg p-1.5 text-content-muted hover:bg-surface-hover hover:text-content"
              >
                <X size={18} />
              </button>
            )}
            <AnimatePresence mode="wait" initial={false}>
              {step === 'warning' ? (
                <motion.div
                  key="warning"
                  initial={{ opacity: 0 }}
                  animate={{ opacity: 1 }}
                  exit={{ opacity: 0 }}
                  transition={{ duration: 0.15 }}
                >
                  <div className="mb-4 flex h-12 w-12 items-center justify-center rounded-xl bg-semantic-warning/15 text-semantic-warning">
                    <AlertTriangle size={24} />
                  </div>
                  <h2 id="demo-prompt-title" className="mb-2 text-lg font-bold">
                    Cargar datos de ejemplo en una cuenta con datos reales
                  </h2>
                  <p className="mb-2 text-sm text-content-dim">
                    Tu finca ya tiene información cargada. Esta acción <strong>agregará</strong> animales,
                    ventas, lactancias y tratamientos marcados como{' '}
                    <code className="rounded bg-surface-hover px-1 font-mono text-xs">[DEMO]</code> a los
                    datos existentes. No borra ni modifica tu información actual.
                  </p>
                  <p className="mb-6 text-xs text-content-muted">
                    Podrás eliminar los datos de ejemplo en cualquier momento desde la sección
                    <em> Primeros Pasos</em> en la Sala de Situación.
                  </p>
                  <div className="flex justify-end gap-2">
                    <button
                      type="button"
                      onClick={dismiss}
                      className="rounded-lg border border-edge px-4 py-2 text-sm hover:bg-surface-hover"
                    >
                      Cancelar
                    </button>
                    <button
                      type="button"
                      onClick={() => setStep('picker')}
                      className="rounded-lg bg-semantic-warning px-4 py-2 text-sm font-semibold text-black"
                    >
                      Entiendo, continuar
                    </button>
                  </div>
                </motion.div>
              ) : (
                <motion.div
                  key="picker"
                  initial={{ opacity: 0 }}
                  animate={{ opacity: 1 }}
                  exit={{ opacity: 0 }}
                  transition={{ duration: 0.15 }}
                >
                  <div className="mb-4 flex h-12 w-12 items-center justify-center rounded-xl bg-accent/15 text-accent">
                    <Sparkles size={24} />
                  </div>
                  <h2 id="demo-prompt-title" className="mb-2 text-lg font-bold">
                    {auto ? '¿Quieres ver la app en acción?' : 'Elige el tipo de operación a simular'}
                  </h2>
                  <p className="mb-5 text-sm text-content-dim">
                    {auto
                      ? 'Cargamos datos de ejemplo realistas para que veas cómo funciona todo. Puedes limpiarlos cuando quieras.'
                      : 'Cada modo carga animales, ventas, lactancias y tratamientos coherentes con el perfil seleccionado.'}
                  </p>
                  <div className="mb-5 grid grid-cols-1 gap-3 sm:grid-cols-3">
                    {DEMO_CHOICES.map((choice) => {
                      const chosen = selected === choice.id;
                      return (
                        <button
                          key={choice.id}
                          type="button"
                          disabled={inserting}
                          data-demo-kind={choice.id}
                          onClick={() => void choose(choice.id)}
                          className="relative rounded-xl border border-edge p-4 text-left transition-opacity hover:bg-surface-hover disabled:cursor-default"
                          style={{
                            opacity: inserting && !chosen ? 0.4 : 1,
                            ...(chosen
                              ? { borderColor: choice.accent, boxShadow: `0 0 0 3px ${choice.accent}55` }
                              : {}),
                          }}
                        >
                          <span className="block text-base font-bold">{choice.title}</span>
                          <span className="my-2 block h-px bg-edge" />
                          <ul className="space-y-1 text-xs text-content-dim">
                            {choice.features.map((f) => (
                              <li key={f} className="flex items-center gap-2">
                                <span
                                  className="inline-block h-1.5 w-1.5 shrink-0 rounded-full"
                                  style={{ backgroundColor: choice.accent }}
                                />
                                {f}
                              </li>
                            ))}
                          </ul>
                          {chosen && (
                            <span
                              role="status"
                              aria-label="Cargando datos de ejemplo"
                              className="absolute inset-0 flex items-center justify-center rounded-xl bg-surface-main/60"
                            >
                              <Loader2 className="animate-spin" size={28} style={{ color: choice.accent }} />
                            </span>
                          )}
                        </button>
                      );
                    })}
                  </div>
                  <div className="flex items-center justify-between gap-2">
                    {!auto ? (
                      <button
                        type="button"
                        disabled={inserting}
                        onClick={() => setStep('warning')}
                        className="flex items-center gap-1 rounded-lg px-3 py-2 text-sm text-content-dim hover:bg-surface-hover disabled:opacity-50"
                      >
                        <ArrowLeft size={16} /> Volver
                      </button>
                    ) : (
                      <span />
                    )}
                    <button
                      type="button"
                      disabled={inserting}
                      onClick={dismiss}
                      className="rounded-lg px-3 py-2 text-sm text-content-muted hover:bg-surface-hover disabled:opacity-50"
                    >
                      {auto ? 'No, gracias — no mostrar de nuevo' : 'Cancelar'}
                    </button>
                  </div>
                </motion.div>
              )}
            </AnimatePresence>
          </motion.div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
