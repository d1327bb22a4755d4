import { useEffect, useRef, useState } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { Check, ChevronRight, Settings, Sparkles } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { Logo } from '@/ui/brand/Logo';
import { ModuleGroups } from '../moduleConfig/ModuleGroups';
import { ALL_MODULE_IDS } from '../moduleConfig/moduleCatalog';
import { useTheme } from '@/ui/theme';
import type { ThemeName } from '@/ui/theme';
import { useOnboarding } from './onboardingContext';
import { SETUP_PRESETS } from './setupPresets';

const THEME_BUTTONS: { theme: ThemeName; label: string }[] = [
  { theme: 'military', label: 'MIL' },
  { theme: 'notion', label: 'NOT' },
  { theme: 'nothing', label: 'NTH' },
];

const SWITCH_COLOUR: Partial<Record<ThemeName, string>> = {
  notion: '#111111',
  nothing: '#FFFFFF',
  aurora: '#2C3E7A',
};

function ThemeSwitch() {
  const { theme, setTheme } = useTheme();
  const colour = SWITCH_COLOUR[theme] ?? '#EAEAEA';
  const ink = theme === 'notion' || theme === 'aurora' ? '#FFFFFF' : '#000000';
  return (
    <div className="absolute right-4 top-4 flex gap-1">
      {THEME_BUTTONS.map((b) => {
        const current = b.theme === theme;
        return (
          <button
            key={b.theme}
            type="button"
            onClick={() => setTheme(b.theme)}
            className="rounded px-2 py-1 text-[10px] font-bold"
            style={
              current
                ? { background: colour, color: ink, border: `1px solid ${colour}` }
                : { color: colour, border: `1px solid ${colour}`, opacity: 0.4 }
            }
          >
            {b.label}
          </button>
        );
      })}
    </div>
  );
}

/** The full-window first run: names the first farm and picks the modules. */
export function SetupWizard({ onComplete }: { onComplete: () => void }) {
  const { completeSetup } = useOnboarding();
  const { haciendas, createHacienda, switchHacienda, updateNombre, getLogoUrl } = useHacienda();
  const { theme } = useTheme();
  const [step, setStep] = useState<'welcome' | 'operation'>('welcome');
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const [customOpen, setCustomOpen] = useState(false);
  const [custom, setCustom] = useState<string[]>([...ALL_MODULE_IDS]);
  const nameField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (step === 'welcome') nameField.current?.focus();
  }, [step]);

  const finish = async (modules: readonly string[]) => {
    setSaving(true);
    try {
      const typed = name.trim();
      if (haciendas.length === 0) {
        const farm = await createHacienda(typed || 'Mi Finca');
        switchHacienda(farm.id);
      } else if (typed) {
        await updateNombre(typed);
      }
      await completeSetup([...modules]);
      onComplete();
    } catch (error) {
      console.error('Setup failed:', error);
    } finally {
      setSaving(false);
    }
  };

  const toggleCustom = (id: string) => {
    if (custom.includes(id)) {
      if (custom.length > 1) setCustom(custom.filter((m) => m !== id));
    } else setCustom([...custom, id]);
  };

  return (
    <div
      className="setup-page fixed inset-0 z-50 overflow-y-auto bg-surface-main font-body text-content"
      data-testid="setup-wizard"
    >
      <ThemeSwitch />
      {theme !== 'nothing' && (
        <div
          aria-hidden="true"
          className="pointer-events-none absolute -left-40 -top-40 h-[40rem] w-[40rem] rounded-full opacity-50"
          style={{ background: 'radial-gradient(circle, rgb(var(--success-rgb) / 0.13), transparent 70%)' }}
        />
      )}
      <img
        src={getLogoUrl()}
        alt=""
        aria-hidden="true"
        className="pointer-events-none fixed bottom-4 right-4 h-32 w-32 object-contain opacity-10"
      />
      <div className="relative mx-auto flex min-h-full flex-col items-center justify-center p-8">
        <div className="mb-8 flex items-center gap-2" aria-hidden="true">
          <span className="h-3 w-3 rounded-full bg-semantic-success" />
          <span
            className={`h-0.5 w-8 ${step === 'operation' ? 'bg-semantic-success' : 'bg-[var(--border-color)]'}`}
          />
          <span
            className={`h-3 w-3 rounded-full ${step === 'operation' ? 'bg-semantic-success' : 'bg-[var(--border-color)]'}`}
          />
        </div>
        {step === 'welcome' ? (
          <div className="w-full max-w-[36rem] text-center">
            <div className="mb-6 flex justify-center">
              <Logo size={128} />
            </div>
            <h1 className="mb-2 text-3xl font-bold">
              ¡Bienvenido a <span className="text-semantic-success">Corralix</span>!
            </h1>
            <p className="mb-8 text-content-dim">El sistema integral de gestión ganadera más avanzado.</p>
            <label htmlFor="setup-farm-name" className="mb-2 block text-left text-sm font-semibold">
              Nombre de tu finca
            </label>
            <input
              id="setup-farm-name"
              ref={nameField}
              className="input w-full"
              placeholder="Ej: Finca El Paraíso"
              maxLength={100}
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
            <p className="mt-1 text-left text-xs text-content-muted">
              Puedes cambiarlo después en Configuración
            </p>
            <button
              type="button"
              className="btn btn-success mt-8 w-full"
              disabled={saving}
              onClick={() => setStep('operation')}
            >
              <Sparkles size={18} aria-hidden="true" /> Continuar{' '}
              <ChevronRight size={18} aria-hidden="true" />
            </button>
            <button
              type="button"
              className="mt-4 text-sm text-content-dim underline"
              disabled={saving}
              onClick={() => void finish(ALL_MODULE_IDS)}
            >
              Saltar y usar todos los módulos
            </button>
          </div>
        ) : (
          <div className="w-full max-w-[48rem]">
            <h1 className="mb-2 text-center text-3xl font-bold">¿Qué tipo de operación manejas?</h1>
            <p className="mb-8 text-center text-content-dim">Activaremos los módulos ideales para tu finca</p>
            <div className="grid gap-4 md:grid-cols-3">
              {SETUP_PRESETS.map((p) => (
                <button
                  key={p.id}
                  type="button"
                  disabled={saving}
                  onClick={() => void finish(p.modules)}
                  className={`group rounded-xl border border-edge p-5 text-left transition hover:-translate-y-1 ${p.tint}`}
                >
                  <span className="flex items-center justify-between text-lg font-bold">
                    {p.title}
                    <ChevronRight
                      size={18}
                      className="opacity-0 group-hover:opacity-100"
                      aria-hidden="true"
                    />
                  </span>
                  <span className="mt-1 block text-sm text-content-dim">{p.description}</span>
                  <span className="mt-3 flex items-center gap-1 text-xs">
                    <Check size={14} aria-hidden="true" />
                    {p.modules.length} módulos incluidos
                  </span>
                </button>
              ))}
            </div>
            <div className="mt-6 flex items-center justify-between">
              <button type="button" className="btn btn-ghost" onClick={() => setStep('welcome')}>
                ← Volver
              </button>
              <button type="button" className="btn btn-ghost" onClick={() => setCustomOpen(!customOpen)}>
                <Settings size={16} aria-hidden="true" />
                {customOpen ? 'Ocultar módulos' : 'Personalizar módulos'}
              </button>
            </div>
            <AnimatePresence initial={false}>
              {customOpen && (
                <motion.div
                  initial={{ height: 0, opacity: 0 }}
                  animate={{ height: 'auto', opacity: 1 }}
                  exit={{ height: 0, opacity: 0 }}
                  className="overflow-hidden"
                >
                  <ModuleGroups
                    selected={custom}
                    onToggle={toggleCustom}
                    heading="h2"
                    sectionClassName="mt-6"
                    gridClassName="grid gap-2 md:grid-cols-2 lg:grid-cols-3"
                    itemClassName={(on) =>
                      `flex items-center gap-2 rounded-lg border p-3 text-left ${
                        on ? 'border-semantic-success/40 bg-semantic-success/10' : 'border-edge opacity-50'
                      }`
                    }
                    renderItem={(m, on, Icon) => (
                      <>
                        <Icon size={18} aria-hidden="true" />
                        <span className="flex-1">{m.label}</span>
                        <input type="checkbox" readOnly checked={on} tabIndex={-1} aria-hidden="true" />
                      </>
                    )}
                  />
                  <button
                    type="button"
                    className="btn btn-success mt-6 w-full"
                    disabled={saving || custom.length === 0}
                    onClick={() => void finish(custom)}
                  >
                    {saving ? (
                      <>
                        <span className="h-4 w-4 animate-spin rounded-full border-2 border-current border-t-transparent" />
                        Guardando...
                      </>
                    ) : (
                      <>
                        <Sparkles size={18} aria-hidden="true" /> Comenzar con {custom.length} módulos
                      </>
                    )}
                  </button>
                </motion.div>
              )}
            </AnimatePresence>
          </div>
        )}
      </div>
    </div>
  );
}
