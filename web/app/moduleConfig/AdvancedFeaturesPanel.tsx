import { FEATURE_CATALOG, FEATURE_GROUP_LABELS } from './featureFlags';
import { useModuleFeatureFlags } from '@/core/featureFlags/useModuleFeatureFlags';

export function AdvancedFeaturesPanel() {
  const { isEnabled, toggle, loading } = useModuleFeatureFlags();
  if (loading) return <p className="text-sm text-content-dim">Cargando funciones...</p>;
  const groups = [...new Set(FEATURE_CATALOG.map((f) => f.module))];
  return (
    <div className="space-y-6">
      <p className="text-sm text-content-dim">
        Activa funciones especializadas segun las necesidades de tu operacion. Desactivadas no afectan la app.
      </p>
      {groups.map((module) => (
        <section key={module}>
          <h3 className="mb-2 text-xs font-bold uppercase tracking-wide text-content-muted">
            {FEATURE_GROUP_LABELS[module] ?? module}
          </h3>
          <div className="space-y-2">
            {FEATURE_CATALOG.filter((f) => f.module === module).map((f) => {
              const on = isEnabled(f.code);
              return (
                <div
                  key={f.code}
                  className={`flex items-start gap-3 rounded-lg border p-3 ${on ? 'border-accent/40 bg-accent/10' : 'border-edge'}`}
                >
                  <button
                    type="button"
                    role="switch"
                    aria-checked={on}
                    aria-label={f.label}
                    onClick={() => void toggle(f.code)}
                    className={`mt-0.5 h-5 w-9 shrink-0 rounded-full p-0.5 transition ${on ? 'bg-accent' : 'bg-surface-input'}`}
                  >
                    <span
                      className={`block h-4 w-4 rounded-full bg-white transition ${on ? 'translate-x-4' : ''}`}
                    />
                  </button>
                  <div>
                    <p className="font-semibold text-content">{f.label}</p>
                    <p className="text-xs text-content-dim">{f.description}</p>
                  </div>
                </div>
              );
            })}
          </div>
        </section>
      ))}
    </div>
  );
}
