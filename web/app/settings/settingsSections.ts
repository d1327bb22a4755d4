import {
  Archive,
  Blocks,
  Building2,
  Database,
  Layers,
  LayoutDashboard,
  Palette,
  Users,
  type LucideIcon,
} from 'lucide-react';

export type SettingsSectionId =
  'modules' | 'team' | 'lotes' | 'situation' | 'data' | 'appearance' | 'profile' | 'trash';

export interface SettingsSection {
  id: SettingsSectionId;
  label: string;
  icon: LucideIcon;
  description: string;
  profileAccessible: boolean;
}

export const SETTINGS_SECTIONS: readonly SettingsSection[] = [
  {
    id: 'modules',
    label: 'Módulos',
    icon: Blocks,
    description: 'Configurar módulos activos',
    profileAccessible: false,
  },
  {
    id: 'team',
    label: 'Equipo',
    icon: Users,
    description: 'Gestionar miembros y roles',
    profileAccessible: false,
  },
  {
    id: 'lotes',
    label: 'Lotes',
    icon: Layers,
    description: 'Gestionar lotes de animales',
    profileAccessible: false,
  },
  {
    id: 'situation',
    label: 'Situation Room',
    icon: LayoutDashboard,
    description: 'Widgets visibles en el dashboard',
    profileAccessible: false,
  },
  {
    id: 'data',
    label: 'Datos',
    icon: Database,
    description: 'Importar y exportar',
    profileAccessible: false,
  },
  {
    id: 'appearance',
    label: 'Apariencia',
    icon: Palette,
    description: 'Temas y personalización',
    profileAccessible: true,
  },
  {
    id: 'profile',
    label: 'Perfil de Hacienda',
    icon: Building2,
    description: 'Logo y nombre personalizado',
    profileAccessible: false,
  },
  {
    id: 'trash',
    label: 'Papelera',
    icon: Archive,
    description: 'Restaura haciendas eliminadas',
    profileAccessible: false,
  },
];

/** The sections a user may open: appearance alone under a local profile, all otherwise. */
export function visibleSections(profileUnlocked: boolean): SettingsSection[] {
  return SETTINGS_SECTIONS.filter((s) => !profileUnlocked || s.profileAccessible);
}

export function defaultSection(visible: readonly SettingsSection[]): SettingsSectionId {
  return visible[0]?.id ?? 'appearance';
}
