import { createContext, useContext } from 'react';
import type { ModuleSelection } from './moduleCatalog';

export interface ModuleConfigValue {
  config: ModuleSelection | null;
  isLoading: boolean;
  /** Set when the settings row could not be read; nothing is written over it then. */
  loadError: string | null;
  isModuleEnabled: (id: string) => boolean;
  updateConfig: (changes: Partial<ModuleSelection>) => Promise<void>;
  setConfigLocal: (changes: Partial<ModuleSelection>) => void;
}

export const ModuleConfigContext = createContext<ModuleConfigValue | null>(null);

export function useModuleConfig(): ModuleConfigValue {
  const value = useContext(ModuleConfigContext);
  if (!value) throw new Error('useModuleConfig must be used within a ModuleConfigProvider');
  return value;
}
