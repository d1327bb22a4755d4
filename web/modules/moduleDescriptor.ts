import { createElement, lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { LucideIcon } from 'lucide-react';
import type { ModuleTutorial } from '@/ui/tutorials';

export type ModuleCategory = 'core' | 'production' | 'management';

/** What the app hands every module screen. */
export interface ModuleScreenProps {
  /** Shows another module by its id. */
  onNavigate: (id: string) => void;
}

/** An achievement of the user's level: reached at `atLeast` rows of the counter's table. */
export interface LevelAchievement {
  id: string;
  label: string;
  atLeast: number;
  /** Its place in the level's list of achievements, shared by every module. */
  position: number;
}

/** A table whose rows the user created on the active farm count toward the user's level. */
export interface LevelCounter {
  table: string;
  /** A failed count of a required table abandons the level; any other counts as no rows. */
  required?: boolean;
  achievements: readonly LevelAchievement[];
}

/**
 * Everything the app needs to know of one module: the app's module list holds one of these per
 * module, and the navigation, catalogue, routes, headers, help, level and permission labels are
 * built from that list.
 */
export interface ModuleDescriptor {
  id: string;
  /** The path that shows its screen; a module without a screen of its own has none. */
  route?: string;
  icon: LucideIcon;
  /** Its row in the navigation; `position` is its place in the default order. */
  nav?: { label: string; sub: string; color: string; position: number };
  /** Its card in the module settings and the setup wizard. */
  catalog: { label: string; description: string; category: ModuleCategory };
  header?: { title: string; subtitle: string };
  /** The introduction the screen's help button opens. */
  help?: Omit<ModuleTutorial, 'moduleId'>;
  /** The permission area that guards the screen, and its name in the role editor. */
  permission?: { key: string; label: string };
  level?: readonly LevelCounter[];
  screen?: LazyExoticComponent<ComponentType<ModuleScreenProps>>;
}

// The stand-ins made below, so the app can tell them from a module's own screen.
const STAND_INS = new WeakSet<object>();

/** The stand-in a module shows until its own screen lands, fetched on first use like a real one. */
export function pendingScreen(
  moduleId: string,
  title: string,
): LazyExoticComponent<ComponentType<ModuleScreenProps>> {
  const screen = lazy(async () => {
    const { PendingModuleScreen } = await import('@/ui/screens/PendingModuleScreen');
    return { default: () => createElement(PendingModuleScreen, { moduleId, title }) };
  });
  STAND_INS.add(screen);
  return screen;
}

/** Whether a screen is a stand-in made by `pendingScreen`. */
export const isPendingScreen = (screen: object): boolean => STAND_INS.has(screen);
