import { Activity, type LucideIcon } from 'lucide-react';
import { MODULES } from '../moduleList';

/** One icon per module id, used alike by the navigation, the module settings and the setup wizard. */
export const MODULE_ICONS: Record<string, LucideIcon> = Object.fromEntries(
  MODULES.map((m) => [m.id, m.icon]),
);

export const moduleIcon = (id: string): LucideIcon => MODULE_ICONS[id] ?? Activity;
