import {
  Activity,
  Archive,
  Baby,
  Beef,
  CalendarCheck,
  DollarSign,
  FileText,
  GitBranch,
  Heart,
  LayoutDashboard,
  Map,
  Milk,
  Route,
  ShieldPlus,
  ShoppingCart,
  Users,
  ClipboardList,
  type LucideIcon,
} from 'lucide-react';

/** One icon per module id, used alike by the navigation, the module settings and the setup wizard. */
export const MODULE_ICONS: Record<string, LucideIcon> = {
  sales: DollarSign,
  buyers: ShoppingCart,
  health: ShieldPlus,
  inventory: ClipboardList,
  genealogy: GitBranch,
  reproduction: Heart,
  weaning: Baby,
  milk_weighing: Milk,
  supplies: Archive,
  documents: FileText,
  activities: CalendarCheck,
  ceba: Beef,
  potreros: Map,
  personnel: Users,
  situation: LayoutDashboard,
  tracer: Route,
};

export const moduleIcon = (id: string): LucideIcon => MODULE_ICONS[id] ?? Activity;
