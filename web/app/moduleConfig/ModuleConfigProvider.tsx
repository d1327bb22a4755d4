import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import {
  DEFAULT_SELECTION,
  normalizeEnabledModules,
  selectionFromRow,
  type ModuleSelection,
} from './moduleCatalog';
import { ModuleConfigContext, type ModuleConfigValue } from './moduleConfigContext';
import { currentUserId, readSettingsRow, upsertModuleColumns } from './moduleSettingsRemote';
import { sessionEnded } from '@/ui/notices/failureText';

export const SETTINGS_LOAD_ERROR =
  'No se pudo leer tu configuración de módulos. Se muestran todos los módulos y tu configuración guardada no se ha modificado. Recarga la página para intentarlo de nuevo.';

/** The user's module selection, loaded once per signed-in user. */
export function ModuleConfigProvider({ children }: { children: ReactNode }) {
  const [config, setConfig] = useState<ModuleSelection | null>(null);
  const [isLoading, setIsLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const latest = useRef<ModuleSelection | null>(null);
  latest.current = config;

  useEffect(() => {
    let alive = true;
    void (async () => {
      let next: ModuleSelection;
      try {
        next = selectionFromRow(await readSettingsRow());
      } catch (error) {
        console.error('Failed to load module config:', error);
        // The page still works with every module, but this default is never saved over the row.
        next = { ...DEFAULT_SELECTION, enabled_modules: [...DEFAULT_SELECTION.enabled_modules] };
        if (alive) setLoadError(SETTINGS_LOAD_ERROR);
      }
      if (!alive) return;
      setConfig(next);
      setIsLoading(false);
    })();
    return () => {
      alive = false;
    };
  }, []);

  const updateConfig = useCallback(
    async (changes: Partial<ModuleSelection>) => {
      const current = latest.current;
      if (!current) return;
      if (loadError) throw new Error(SETTINGS_LOAD_ERROR);
      const merged: ModuleSelection = {
        ...current,
        ...changes,
        enabled_modules: normalizeEnabledModules(changes.enabled_modules ?? current.enabled_modules),
      };
      try {
        const userId = await currentUserId();
        if (!userId) throw sessionEnded();
        await upsertModuleColumns(userId, {
          first_run_complete: merged.first_run_complete,
          enabled_modules: merged.enabled_modules,
          app_version: merged.app_version,
          updated_at: new Date().toISOString(),
        });
        setConfig(merged);
      } catch (error) {
        console.error('Failed to save module config:', error);
        throw error;
      }
    },
    [loadError],
  );

  const setConfigLocal = useCallback((changes: Partial<ModuleSelection>) => {
    setConfig((current) => {
      if (!current) return current;
      const merged = { ...current, ...changes };
      if (changes.enabled_modules) merged.enabled_modules = normalizeEnabledModules(changes.enabled_modules);
      return merged;
    });
  }, []);

  const value = useMemo<ModuleConfigValue>(
    () => ({
      config,
      isLoading,
      loadError,
      isModuleEnabled: (id) => (config ? config.enabled_modules.includes(id) : true),
      updateConfig,
      setConfigLocal,
    }),
    [config, isLoading, loadError, updateConfig, setConfigLocal],
  );
  return <ModuleConfigContext.Provider value={value}>{children}</ModuleConfigContext.Provider>;
}
