import type { ModuleTutorial } from '@/ui/tutorials';
import { MODULES } from '../moduleList';

/** The introduction of each module screen, keyed by module id. */
export const MODULE_HELP: Record<string, ModuleTutorial> = Object.fromEntries(
  MODULES.flatMap((m) => (m.help ? [[m.id, { moduleId: m.id, ...m.help }]] : [])),
);
