import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { normalizeEnabledModules, SELECTION_VERSION } from '../moduleConfig/moduleCatalog';
import { useModuleConfig } from '../moduleConfig/moduleConfigContext';
import { currentUserId, upsertModuleColumns } from '../moduleConfig/moduleSettingsRemote';
import { hasExistingData } from './hasExistingData';
import { OnboardingContext, type OnboardingValue } from './onboardingContext';
import { readSetupDone, writeSetupDone } from './setupStorage';

/** Decides once per signed-in user whether this is the account's first run. */
export function OnboardingProvider({ children }: { children: ReactNode }) {
  const { config, loadError, setConfigLocal } = useModuleConfig();
  const [isFirstRun, setIsFirstRun] = useState(false);
  const [loading, setLoading] = useState(true);
  const decided = useRef(false);

  useEffect(() => {
    if (!config || decided.current) return;
    decided.current = true;
    void (async () => {
      try {
        // Settings that could not be read say nothing about a first run: never offer the wizard then.
        if (config.first_run_complete || loadError) return;
        const userId = await currentUserId();
        if (!userId) {
          setIsFirstRun(true);
          return;
        }
        if (readSetupDone(userId) || (await hasExistingData())) {
          writeSetupDone(userId);
          void upsertModuleColumns(userId, { first_run_complete: true }).catch(() => {});
          return;
        }
        setIsFirstRun(true);
      } catch (error) {
        console.error('Failed to decide the first run:', error);
      } finally {
        setLoading(false);
      }
    })();
  }, [config, loadError]);

  const completeSetup = useCallback(
    async (modules: string[]) => {
      const enabled = normalizeEnabledModules(modules);
      setConfigLocal({ first_run_complete: true, enabled_modules: enabled, app_version: SELECTION_VERSION });
      setIsFirstRun(false);
      try {
        const userId = await currentUserId();
        if (!userId) return;
        writeSetupDone(userId);
        await upsertModuleColumns(userId, {
          first_run_complete: true,
          enabled_modules: enabled,
          app_version: SELECTION_VERSION,
        });
      } catch (error) {
        console.warn('Setup persisted locally but Supabase write failed:', error);
      }
    },
    [setConfigLocal],
  );

  const value = useMemo<OnboardingValue>(
    () => ({ isFirstRun, loading, completeSetup }),
    [isFirstRun, loading, completeSetup],
  );
  return <OnboardingContext.Provider value={value}>{children}</OnboardingContext.Provider>;
}
