import { useState } from 'react';
import { Blocks, CheckCircle2, Circle, RotateCcw, Save, Zap } from 'lucide-react';
import { AdvancedFeaturesPanel } from './AdvancedFeaturesPanel';
import { ModuleGroups } from './ModuleGroups';
import { ALL_MODULE_IDS, MODULE_CATALOG } from './moduleCatalog';
import { useModuleConfig } from './moduleConfigContext';

/** Edits the user's module selection; the working list is dropped when the panel closes. */
export function ModuleSettingsPanel({ onSaved }: { onSaved?: () => void }) {
  const { config, updateConfig, loadError } = useModuleConfig();
  const [tab, setTab] = useState<'base' | 'advanced'>('base');
  const [working, setWorking] = useState<string[]>(() => [...(config?.enabled_modules ?? [])]);
  const [dirty, setDirty] = useState(false);
  const [saving, setSaving] = useState(false);
  const known = working.filter((id) => ALL_MODULE_IDS.includes(id)).length;

  const toggle = (id: string) => {
    if (working.includes(id)) {
      if (working.length === 1) return;
      setWorking(working.filter((m) => m !== id));
    } else setWorking([...working, id]);
    setDirty(true);
  };

  const save = async () => {
    setSaving(true);
    try {
      await updateConfig({ enabled_modules: working });
      setDirty(false);
      onSaved?.();
    } catch (error) {
      console.error('Failed to save modules:', error);
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="flex h-full flex-col">
      <div className="border-b border-edge p-4 md:p-6">
        <h2 className="text-xl font-bold text-content">Módulos Activos</h2>
        <p className="text-sm text-content-dim">Selecciona los módulos que deseas utilizar</p>
        <div className="mt-4 flex flex-wrap gap-2" role="tablist">
          <button
            type="button"
            role="tab"
            aria-selected={tab === 'base'}
            className={`btn ${tab === 'base' ? 'btn-primary' : 'btn-ghost'}`}
            onClick={() => setTab('base')}
          >
            <Blocks size={16} aria-hidden="true" /> Módulos base
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={tab === 'advanced'}
            className={`btn ${tab === 'advanced' ? 'btn-primary' : 'btn-ghost'}`}
            onClick={() => setTab('advanced')}
          >
            <Zap size={16} aria-hidden="true" /> Funciones avanzadas
            <span className="rounded bg-accent/20 px-1.5 text-[10px] text-accent">Opcional</span>
          </button>
        </div>
      </div>
      {tab === 'advanced' ? (
        <div className="flex-1 overflow-y-auto p-4 md:p-6">
          <AdvancedFeaturesPanel />
        </div>
      ) : (
        <>
          <div className="flex-1 overflow-y-auto p-4 md:p-6">
            {loadError && (
              <p
                role="alert"
                className="mb-4 rounded-lg border border-semantic-danger/40 p-3 text-sm text-semantic-danger"
              >
                {loadError}
              </p>
            )}
            <div className="mb-4 flex items-center justify-between">
              <button
                type="button"
                className="btn btn-ghost"
                onClick={() => {
                  setWorking([...ALL_MODULE_IDS]);
                  setDirty(true);
                }}
              >
                Seleccionar todos
              </button>
              <span className="text-sm text-content-dim" data-testid="module-counter">
                {known} de {MODULE_CATALOG.length} módulos
              </span>
            </div>
            <ModuleGroups
              selected={working}
              onToggle={toggle}
              heading="h3"
              sectionClassName="mb-6"
              gridClassName="grid grid-cols-1 gap-2 md:grid-cols-2"
              itemClassName={(on) =>
                `flex items-center gap-3 rounded-lg border p-3 text-left ${
                  on ? 'border-accent/40 bg-accent/10' : 'border-edge opacity-70'
                }`
              }
              renderItem={(m, on, Icon) => (
                <>
                  <span className="flex h-9 w-9 items-center justify-center rounded-lg bg-surface-card">
                    <Icon size={18} aria-hidden="true" />
                  </span>
                  <span className="min-w-0 flex-1">
                    <span className="flex flex-wrap items-center gap-x-2 font-semibold text-content">
                      {m.label}
                      <span className="rounded px-1.5 text-[10px] text-content-dim">
                        {on ? 'Activo' : 'Oculto'}
                      </span>
                    </span>
                    <span className="block truncate text-xs text-content-dim">{m.description}</span>
                  </span>
                  {on ? (
                    <CheckCircle2 size={18} className="text-accent" aria-hidden="true" />
                  ) : (
                    <Circle size={18} className="text-content-muted" aria-hidden="true" />
                  )}
                </>
              )}
            />
          </div>
          <div className="flex justify-end gap-2 border-t border-edge p-4">
            {dirty && (
              <button
                type="button"
                className="btn btn-ghost"
                onClick={() => {
                  setWorking([...(config?.enabled_modules ?? [])]);
                  setDirty(false);
                }}
              >
                <RotateCcw size={16} aria-hidden="true" /> Descartar
              </button>
            )}
            <button
              type="button"
              className="btn btn-primary"
              disabled={!dirty || saving || loadError !== null}
              onClick={() => void save()}
            >
              {saving ? (
                <>
                  <span className="h-4 w-4 animate-spin rounded-full border-2 border-current border-t-transparent" />
                  Guardando...
                </>
              ) : (
                <>
                  <Save size={16} aria-hidden="true" /> Guardar
                </>
              )}
            </button>
          </div>
        </>
      )}
    </div>
  );
}
