import type { ComponentType, LazyExoticComponent } from 'react';
import { isPendingScreen, type ModuleScreenProps } from '@/modules/moduleDescriptor';
import { MODULES } from '../moduleList';

// Every screen is its own unit, fetched the first time its path is shown.
export const MODULE_SCREENS: Record<
  string,
  LazyExoticComponent<ComponentType<ModuleScreenProps>>
> = Object.fromEntries(MODULES.flatMap((m) => (m.screen ? [[m.id, m.screen]] : [])));

/** Whether the module's own screen is there (not a stand-in). */
export const hasRealScreen = (id: string) => id in MODULE_SCREENS && !isPendingScreen(MODULE_SCREENS[id]);
