import type { LucideIcon } from 'lucide-react';
import { MODULES } from '../moduleList';

export interface NavItem {
  id: string;
  label: string;
  sub: string;
  Icon: LucideIcon;
  color: string;
  /** The permission area whose read right shows the item. */
  permission: string;
}

/** The routed modules in the navigation's default order. */
export const NAV_ITEMS: readonly NavItem[] = MODULES.filter((m) => m.nav)
  .sort((a, b) => a.nav!.position - b.nav!.position)
  .map((m) => ({
    id: m.id,
    label: m.nav!.label,
    sub: m.nav!.sub,
    color: m.nav!.color,
    Icon: m.icon,
    permission: m.permission?.key ?? m.id,
  }));
